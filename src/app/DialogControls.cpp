#include "app/DialogControls.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <utility>

TNumberBoxKeys::TNumberBoxKeys(QLineEdit* edit, std::function<void()> commit)
    : QObject(edit), FEdit(edit), FCommit(std::move(commit)) {
    edit->installEventFilter(this);
}

bool TNumberBoxKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FCommit();
            return true;
        }
    } else if (watched == FEdit && event->type() == QEvent::MouseButtonPress) {
        // Selecting now would be undone by the press placing the cursor.
        QLineEdit* edit = FEdit;
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    }
    return QObject::eventFilter(watched, event);
}

QCheckBox* addCheck(QLayout* layout, const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption));
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
}

QRadioButton* makeRadio(const char* name, const char* caption) {
    auto* rb = new QRadioButton(QString::fromUtf8(caption));
    rb->setObjectName(QString::fromLatin1(name));
    return rb;
}

QGroupBox* makeGroup(const char* name, const char* caption) {
    auto* gb = new QGroupBox(QString::fromUtf8(caption));
    gb->setObjectName(QString::fromLatin1(name));
    return gb;
}
