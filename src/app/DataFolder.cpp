#include "app/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString defaultDataFolder() {
    QString app = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!app.isEmpty())
        return QFileInfo(app).dir().path() + "/sorvik";
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/sorvik";
}
