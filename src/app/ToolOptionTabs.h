#pragma once

#include "infra/LengthUnits.h"
#include "infra/NumberBox.h"

#include <QStackedWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TMultiLang;
class TSV_Editor;

// One number box of the option tabs, bound to a field of the session. The session keeps
// millimetres; a length box shows them in the unit of the window, so switching units
// never changes what the tools draw with.
class TOptionNumberBox {
public:
    struct TSpec {
        const char* Name; // objectName, "nbLineLength1"
        double Min;       // millimetres for length boxes
        double Max;
        int Decimals;        // in millimetres; inch boxes show the inch decimals
        bool Length = false; // follows the length unit
        bool Whole = false;  // whole numbers only (counts)
        // A unit switch shows the same length in the other unit instead of its nice value:
        // for boxes whose value re-lays out a shape, so a switch never changes a drawing.
        bool KeepOnUnitSwitch = false;
    };
    TOptionNumberBox(const TSpec& spec, std::function<double()> get,
                     std::function<void(double)> set);
    TOptionNumberBox(const TOptionNumberBox&) = delete;
    TOptionNumberBox& operator=(const TOptionNumberBox&) = delete;

    QLineEdit* edit() const { return FEdit; }
    const char* name() const { return FSpec.Name; }
    bool isLength() const { return FSpec.Length; }
    // The label after a length box ("mm" or "in"); set by the panel.
    void setUnitLabel(QLabel* label);

    // Length boxes show the session's value in the unit of `settings` from now on. With
    // `nice` (the user switched the unit) the value, limits and steps go through the nice
    // values of the other unit and the session takes the new value; without it (the unit
    // the options start in) the stored value is shown exactly, never changed.
    void setUnit(const TLengthFormatSettings& settings, bool nice = false);
    // Shows the session's value, unless the user is typing into the box.
    void load();
    // Evaluates the typed text as an expression. Empty when it gave a value inside the
    // limits: the session takes it and the box shows it. Otherwise the message saying why;
    // the session and the box's value are unchanged.
    std::string commit();
    // Drops what was typed and shows the value again.
    void revert();
    // True when the text differs from what the box last showed.
    bool edited() const;

private:
    void show();

    TSpec FSpec;
    std::function<double()> FGet;
    std::function<void(double)> FSet;
    QLineEdit* FEdit;
    QLabel* FUnitLabel = nullptr;
    TNumberBoxModel FBox;
    TLengthFormatSettings FSettings;
    QString FShown;
};

// The option tabs of the drawing tools as one stacked widget "tabTop": one page per tab
// name the tools ask for ("Home", "tabTop_Line", ...), each with the controls of its tool
// named as the translation table knows them. Every control writes straight into the
// session (the canvas input's tool options, the stitch tool, the offset tool), and
// refresh() brings the controls back in step with it. Enter in a number box evaluates an
// expression; in the line length box and the ellipse size boxes it also resizes the
// selected shapes.
class TToolOptionTabs : public QStackedWidget {
    Q_OBJECT
public:
    explicit TToolOptionTabs(TSV_Editor& ed, QWidget* parent = nullptr);
    ~TToolOptionTabs() override;

    // The bar asks for the width of the page shown but insists on none: a page wider than
    // the screen (the Mandala page) is cut at the window's edge instead of widening the
    // window past the screen.
    QSize minimumSizeHint() const override;

    // Shows the page of the tab; a tab without a page here (tools still to come) shows
    // Home.
    void showTab(const std::string& name);
    std::string currentTab() const;
    // Controls follow the session; a box being typed into keeps its text.
    void refresh();
    // The text box, the Text tab and the Dimension tab follow the session's text editing:
    // the box shows the edited text and takes the focus when a new text was placed.
    void refreshText();
    // The families the Text tab's font box offers, in list order; the session's family is
    // chosen when the list has it.
    void setFontFamilies(const std::vector<std::string>& families);
    std::vector<std::string> fontFamilies() const;
    // Captions in the language, "mm" in a caption becoming "in" in inch mode.
    void retranslate(const TMultiLang& table, const std::string& langId, bool inch);

    // The length boxes, in the order the unit switch converts them.
    std::vector<TOptionNumberBox*> lengthBoxes() const;
    TOptionNumberBox* box(const std::string& name) const;

    // A command of a button on the pages ("actClearAll").
    std::function<void(const std::string& action)> OnAction;
    // After Enter in a box changed the document.
    std::function<void()> OnDocumentChanged;

private:
    class TBoxKeys;
    struct TBinding;
    QWidget* addPage(const char* name);
    void fitToCurrentPage();
    // A box on the page with its unit label (length boxes, unless the caption after the box
    // names the unit). `afterEnter` is what Enter does besides taking the value; it returns
    // whether the document changed.
    TOptionNumberBox* addBox(QWidget* page, const TOptionNumberBox::TSpec& spec,
                             std::function<double()> get, std::function<void(double)> set,
                             std::function<bool()> afterEnter = {}, bool unitLabel = true);
    void check(QWidget* page, const char* name, const char* caption, std::function<bool()> get,
               std::function<void(bool)> set);
    void label(QWidget* page, const char* name, const char* caption);
    void buildLinePages();
    void buildToolPages();
    void buildStitchPage();
    void buildTextPage();
    void buildDimensionPage();
    void buildMandalaPage();
    // The tracing images: chooser, add and delete, placement boxes, opacity.
    void buildTracingPage();
    void refreshTracing();
    // Moves the page's controls into two rows, the second starting at `firstOfSecondRow`.
    static void splitIntoTwoRows(QWidget* page, QWidget* firstOfSecondRow);
    // The typed text goes to the session (Enter, or the box left after a change).
    void confirmTypedText();
    // Enter in a box: evaluate, then the box's own follow-up.
    void enter(TOptionNumberBox& box, const std::function<bool()>& after);
    void documentChanged();

    TSV_Editor& FEd;
    std::vector<std::unique_ptr<TOptionNumberBox>> FBoxes;
    std::vector<std::unique_ptr<TBinding>> FBindings; // check boxes and radio buttons
    QLabel* FStitchCount = nullptr;
    QLabel* FStitchPitch = nullptr;
    QLineEdit* FTextBox = nullptr;
    QComboBox* FFontNames = nullptr;
    class QPushButton* FCancelText = nullptr;
    QComboBox* FDimPallet = nullptr;
    QCheckBox* FDimInside = nullptr;
    QLineEdit* FMandalaTemplate = nullptr;
    QComboBox* FBackdropChooser = nullptr;
    class QPushButton* FDeleteBackdrop = nullptr;
    std::vector<TOptionNumberBox*> FBackdropBoxes;
    class QSlider* FBackdropOpacity = nullptr;
    bool FRefreshing = false;
};
