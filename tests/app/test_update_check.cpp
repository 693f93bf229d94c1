#include "app/UpdateCheck.h"

#include "AppFixture.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A web server on the loopback address for one test: every GET gets `status` and `body`.
class TLocalServer {
public:
    TLocalServer(int status, QByteArray body) : FStatus(status), FBody(std::move(body)) {
        FServer.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] {
            QTcpSocket* s = FServer.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                if (!s->readAll().contains("\r\n\r\n"))
                    return;
                const QByteArray reason = FStatus == 200 ? "OK" : "Not Found";
                s->write("HTTP/1.1 " + QByteArray::number(FStatus) + " " + reason +
                         "\r\nContent-Type: text/plain\r\nContent-Length: " +
                         QByteArray::number(FBody.size()) + "\r\nConnection: close\r\n\r\n" +
                         FBody);
                s->disconnectFromHost();
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        });
    }
    QUrl url() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/versions.txt").arg(FServer.serverPort()));
    }

private:
    QTcpServer FServer;
    int FStatus;
    QByteArray FBody;
};

struct TCheck {
    std::optional<std::string> Offered;
    std::optional<QByteArray> HandedOn;
    TFetchResult Result;
};

TCheck runCheck(const QUrl& url) {
    TCheck c;
    TUpdateChecker checker;
    checker.setUrl(url);
    checker.OnNewerVersion = [&](const sv::TVersionParts& v) { c.Offered = v.text(); };
    checker.OnVersionsText = [&](const QByteArray& text) { c.HandedOn = text; };
    QEventLoop loop;
    checker.OnFinished = [&](const TFetchResult& r) {
        c.Result = r;
        loop.quit();
    };
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // a hung check fails, not hangs
    checker.checkNow();
    loop.exec();
    return c;
}

} // namespace

TEST(UpdateCheck, ANewerVersionIsOfferedAndTheTextGoesOnToTheCatalogUpdater) {
    testApp();
    const QByteArray catalogLine = "catalog,{0B4AC2B5-6E63-4A3D-8F3A-2D4B27C6A001},4,x\n";
    {
        TLocalServer server(200, "latest=30002\n" + catalogLine);
        TCheck c = runCheck(server.url());
        EXPECT_TRUE(c.Result.Ok) << c.Result.Error.toStdString();
        EXPECT_FALSE(c.Offered);
        EXPECT_EQ(c.HandedOn, "latest=30002\n" + catalogLine);
    }
    {
        TLocalServer server(200, "latest=30003\n");
        EXPECT_EQ(runCheck(server.url()).Offered, "3.0.3");
    }
}

TEST(UpdateCheck, FailuresAreSilent) {
    testApp();
    TLocalServer server(404, "latest=39999");
    TCheck notFound = runCheck(server.url());
    EXPECT_FALSE(notFound.Result.Ok);
    EXPECT_EQ(notFound.Result.Status, 404);
    EXPECT_EQ(notFound.Result.Error, "Failed to retrieve content. Status code: 404");
    EXPECT_FALSE(notFound.Offered);
    EXPECT_FALSE(notFound.HandedOn);

    // Nobody listens on this port any more: no network answer at all.
    quint16 closedPort = 0;
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        closedPort = s.serverPort();
    }
    TCheck offline = runCheck(QUrl(QStringLiteral("http://127.0.0.1:%1/v.txt").arg(closedPort)));
    EXPECT_FALSE(offline.Result.Ok);
    EXPECT_FALSE(offline.Offered);
    EXPECT_FALSE(offline.HandedOn);
}

TEST(UpdateCheck, DownloadsComeOnlyOverHttpsOrFromThisMachine) {
    EXPECT_TRUE(isAllowedDownloadAddress(QUrl("https://sorvik.org/catalogs/shop.ctlg")));
    EXPECT_TRUE(isAllowedDownloadAddress(QUrl("http://127.0.0.1:8080/shop.ctlg")));
    EXPECT_TRUE(isAllowedDownloadAddress(QUrl("http://localhost/shop.ctlg")));
    EXPECT_FALSE(isAllowedDownloadAddress(QUrl("http://sorvik.org/shop.ctlg")));
    EXPECT_FALSE(isAllowedDownloadAddress(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(isAllowedDownloadAddress(QUrl("ftp://127.0.0.1/x")));
}

TEST(UpdateCheck, TheWindowAsksBeforeOpeningTheDownloadPageAndOpensNewWindowsOfItself) {
    testApp();
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    TfrmSorvik w(privateStartup(dir, prompts));
    EXPECT_EQ(w.updateChecker(), nullptr); // tests never look at the web site
    prompts.Answers.push_back(TPromptAnswer::No);
    w.offerNewVersion(sv::splitVersionNumber(30003));
    ASSERT_EQ(prompts.shownOf("question").size(), 1u);
    EXPECT_EQ(prompts.shownOf("question")[0].Text,
              "A newer version of Sorvik v3.0.3 is available. Do you want to open the download "
              "page?");

    QStringList launched;
    w.FLaunchProgram = [&](const QString&, const QStringList& args) {
        launched = args;
        return true;
    };
    w.openNewWindow();
    QEventLoop loop;
    QTimer::singleShot(700, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(launched.size(), 2);
    EXPECT_EQ(launched[0], "--instance-id");
    EXPECT_EQ(launched[1].size(), 9); // hhmmsszzz
}
