#pragma once

#include "infra/VersionCheck.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>

// Reading small texts from the program's web site without ever holding up the window:
// every request runs asynchronously with a time limit and a size limit, and its answer
// arrives through a callback.
struct TFetchResult {
    bool Ok = false;
    int Status = 0;  // the HTTP status, 0 when there was no answer
    QString Error;   // why it failed
    QByteArray Body; // the text when Ok
};

// GET `url`; `done` runs once on the main thread. A response other than 200, more than
// `maxBytes`, no answer within `timeoutMs` or a network error is a failure.
void fetchText(QNetworkAccessManager& net, const QUrl& url, qint64 maxBytes, int timeoutMs,
               std::function<void(const TFetchResult&)> done);

// Addresses read from the versions file are fetched only over HTTPS, or from this
// machine itself (the tests' server).
bool isAllowedDownloadAddress(const QUrl& url);

// The update check: shortly after start and then once a day, the versions file is read;
// a newer version than the running one is offered to the user, and the whole text goes
// on to the catalog updater. Failures (no network, a 404) are silent: the next check
// comes a day later.
class TUpdateChecker : public QObject {
public:
    static constexpr int kFirstCheckMs = 3000;
    static constexpr int kCheckIntervalMs = 24 * 60 * 60 * 1000;
    static constexpr qint64 kMaxVersionsFileBytes = 1 << 20;
    static constexpr int kTimeoutMs = 15000;

    explicit TUpdateChecker(QObject* parent = nullptr);

    void setUrl(const QUrl& url) { FUrl = url; }
    const QUrl& url() const { return FUrl; }
    // The first check after kFirstCheckMs, then daily.
    void start();
    void stop() { FTimer.stop(); }
    // One check now; the timer is armed for the next day when it ends.
    void checkNow();
    QNetworkAccessManager& network() { return FNet; }

    // A newer version than the running program exists.
    std::function<void(const sv::TVersionParts&)> OnNewerVersion;
    // The versions file as read, for the catalog updater.
    std::function<void(const QByteArray&)> OnVersionsText;
    // The check ended, whatever its outcome (tests wait for it).
    std::function<void(const TFetchResult&)> OnFinished;

private:
    QNetworkAccessManager FNet;
    QTimer FTimer;
    QUrl FUrl;
};
