#include "app/UpdateCheck.h"

#include "infra/Version.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>

void fetchText(QNetworkAccessManager& net, const QUrl& url, qint64 maxBytes, int timeoutMs,
               std::function<void(const TFetchResult&)> done) {
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = net.get(request);
    // A server that sends more than a versions file or a catalog could hold is cut off
    // before it fills memory.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes](qint64 received, qint64 total) {
                         if (received > maxBytes || total > maxBytes)
                             reply->abort();
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, maxBytes, done] {
        TFetchResult r;
        r.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && r.Status == 200) {
            r.Body = reply->readAll();
            r.Ok = r.Body.size() <= maxBytes;
            if (!r.Ok)
                r.Error = QStringLiteral("The answer is larger than %1 bytes").arg(maxBytes);
        } else if (r.Status != 0 && r.Status != 200) {
            r.Error = QStringLiteral("Failed to retrieve content. Status code: %1").arg(r.Status);
        } else {
            r.Error = reply->errorString();
        }
        reply->deleteLater();
        done(r);
    });
}

bool isAllowedDownloadAddress(const QUrl& url) {
    if (!url.isValid())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QHostAddress host(url.host());
    return url.scheme() == QLatin1String("http") &&
           (host.isLoopback() || url.host() == QLatin1String("localhost"));
}

TUpdateChecker::TUpdateChecker(QObject* parent) : QObject(parent) {
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] { checkNow(); });
}

void TUpdateChecker::start() {
    FTimer.start(kFirstCheckMs);
}

void TUpdateChecker::checkNow() {
    FTimer.stop();
    fetchText(FNet, FUrl, kMaxVersionsFileBytes, kTimeoutMs, [this](const TFetchResult& r) {
        if (r.Ok) {
            const std::string text = r.Body.toStdString();
            if (auto newer = sv::newerVersion(text, sv::kProductVersion); newer && OnNewerVersion)
                OnNewerVersion(*newer);
            if (OnVersionsText)
                OnVersionsText(r.Body);
        }
        FTimer.start(kCheckIntervalMs);
        if (OnFinished)
            OnFinished(r);
    });
}
