/*
 * Shows a dark veil over one window, with a panel holding a progress bar and a line of text. A
 * single guarded pointer holds the only veil; Show builds it for the asked owner or reuses it, and
 * Hide, IsShown, setProgress and overlay all act on that pointer. Because the veil is a child of
 * its owner, it dies with the owner, and the pointer then reads null.
 */
#include "app/BusyOverlay.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace {

// The veil follows its owner's size.
class TVeil : public QWidget {
public:
    explicit TVeil(QWidget* owner) : QWidget(owner) {
        setObjectName("LaunchHUD");
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet("#LaunchHUD { background-color: rgba(0, 0, 0, 102); }");
        auto* panel = new QWidget(this);
        panel->setObjectName("LaunchHUDPanel");
        panel->setFixedSize(340, 120);
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setStyleSheet("#LaunchHUDPanel { background-color: rgba(34, 34, 34, 238);"
                             " border-radius: 16px; }");
        auto* box = new QVBoxLayout(panel);
        box->setContentsMargins(12, 16, 12, 12);
        Bar = new QProgressBar(panel);
        Bar->setObjectName("LaunchHUDIndicator");
        Bar->setTextVisible(false);
        Bar->setFixedHeight(12);
        Bar->setRange(0, 0); // spinning until a share is known
        box->addWidget(Bar);
        Text = new QLabel(panel);
        Text->setObjectName("LaunchHUDText");
        Text->setWordWrap(true);
        Text->setAlignment(Qt::AlignCenter);
        Text->setStyleSheet("color: white; font-size: 14px;");
        box->addWidget(Text, 1);
        auto* outer = new QVBoxLayout(this);
        outer->addWidget(panel, 0, Qt::AlignCenter);
        // The owner's resizes pass through eventFilter, so the veil keeps covering the whole
        // window.
        owner->installEventFilter(this);
        setGeometry(owner->rect());
    }
    QProgressBar* Bar;
    QLabel* Text;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget*>(watched)->rect());
        // Returning false lets the owner still handle every event it is sent.
        return false;
    }
};

// The QPointer clears itself when the veil is destroyed together with its owner, so the next Show
// builds a fresh one.
QPointer<TVeil> g_veil;

} // namespace

void TLaunchHUD::Show(QWidget* AOwner, const QString& Msg) {
    if (!AOwner)
        return;
    if (g_veil && g_veil->parentWidget() != AOwner) {
        // A veil owned by another window is deleted rather than moved, and a new one is built
        // below.
        delete g_veil.data();
        g_veil = nullptr;
    }
    if (!g_veil)
        g_veil = new TVeil(AOwner);
    g_veil->Text->setText(Msg);
    // Each Show starts spinning again, so a bar left from an earlier task does not carry over.
    g_veil->Bar->setRange(0, 0);
    g_veil->setGeometry(AOwner->rect());
    g_veil->show();
    g_veil->raise();
}

void TLaunchHUD::Hide() {
    if (g_veil)
        g_veil->hide();
}

bool TLaunchHUD::IsShown() {
    return g_veil && g_veil->isVisible();
}

void TLaunchHUD::setProgress(double fraction) {
    if (!g_veil)
        return;
    if (fraction < 0) {
        g_veil->Bar->setRange(0, 0);
        return;
    }
    g_veil->Bar->setRange(0, 1000);
    // The bar counts in thousandths, and fractions above 1 stop at full: 0.375 gives 375, and 1.4
    // gives 1000.
    g_veil->Bar->setValue(int(std::min(1.0, fraction) * 1000));
}

QWidget* TLaunchHUD::overlay() {
    return g_veil;
}
