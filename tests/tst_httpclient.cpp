// The HTTP GET over libcurl against a real server on 127.0.0.1: the exact request, the body
// whatever the reply, the inactivity time-out, and the cap that no server can push past.
#include "loopbackserver.h"
#include "platform/http/httpclient.h"
#include "testsupport.h"

#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;
using Step = LoopbackServer::Step;
using End = LoopbackServer::End;
using Headers = QList<QPair<QByteArray, QByteArray>>;

namespace {

// Bytes of a literal, NULs included.
template <qsizetype N>
QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

// The servers here answer at once or stall by design (those rows set their own time-out).
QByteArray get(LoopbackServer &server, std::chrono::milliseconds timeout = 10s,
               const Headers &headers = {{"User-Agent", "Reelview"}})
{
    QByteArray page;
    runBesideEventLoop([&] {
        Platform::HttpClient client;
        for (const auto &header : headers)
            client.setRequestHeader(header.first, header.second);
        page = client.get(server.address() + QStringLiteral("/reelview/version.txt"), timeout);
    });
    return page;
}

} // namespace

class TestHttpClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void request_data()
    {
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<QByteArray>("userAgentLine");
        QTest::newRow("the name") << Headers{{"User-Agent", "Reelview"}} << QByteArray("User-Agent: Reelview");
        QTest::newRow("set twice: the last one") << Headers{{"User-Agent", "First"}, {"user-agent", "My Player"}}
                                                 << QByteArray("user-agent: My Player");
    }

    void request()
    {
        QFETCH(Headers, headers);
        QFETCH(QByteArray, userAgentLine);
        LoopbackServer server;
        server.setReply("HTTP/1.0 200 OK\r\n\r\n");
        get(server, 10s, headers);

        QCOMPARE(server.connections(), 1);
        const QByteArray request = server.requests.value(0);
        // Every line ends with CR LF, the empty one included, and nothing follows it.
        QVERIFY2(request.endsWith("\r\n\r\n"), request.constData());
        QList<QByteArray> lines = request.chopped(4).split('\n');
        for (QByteArray &line : lines) {
            QVERIFY2(line.endsWith('\r') || &line == &lines.last(), request.constData());
            if (line.endsWith('\r'))
                line.chop(1);
        }
        QCOMPARE(lines.takeFirst(), QByteArray("GET /reelview/version.txt HTTP/1.0"));
        // The order of the header lines is the client's; the set is exactly this.
        std::sort(lines.begin(), lines.end());
        QList<QByteArray> expected{"Accept: */*", "Accept-Language: en",
                                   "Host: 127.0.0.1:" + QByteArray::number(server.port()), userAgentLine};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(lines, expected);
    }

    void proxyFromTheEnvironmentIsNotUsed()
    {
        // A proxy would change the request line to the absolute address and add Proxy-* headers.
        LoopbackServer proxy;
        proxy.setReply("HTTP/1.0 200 OK\r\n\r\nfrom the proxy");
        LoopbackServer server;
        server.setReply("HTTP/1.0 200 OK\r\n\r\nReelview 2.0");
        const QByteArray proxyAddress = "http://" + proxy.address().toLatin1();
        qputenv("http_proxy", proxyAddress);
        qputenv("HTTP_PROXY", proxyAddress);
        qputenv("ALL_PROXY", proxyAddress);
        const QByteArray page = get(server);
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        qunsetenv("ALL_PROXY");
        QCOMPARE(page, QByteArray("Reelview 2.0"));
        QCOMPARE(proxy.connections(), 0);
    }

    void body_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("page");
        QTest::newRow("200") << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nReelview 2.0\n")
                             << QByteArray("Reelview 2.0\n");
        QTest::newRow("404 body") << QByteArray("HTTP/1.0 404 Not Found\r\n\r\n<h1>Reelview: no such page</h1>")
                                  << QByteArray("<h1>Reelview: no such page</h1>");
        QTest::newRow("500 body") << QByteArray("HTTP/1.1 500 Internal Server Error\r\nConnection: close\r\n\r\noops")
                                  << QByteArray("oops");
        QTest::newRow("redirect: its own body") << QByteArray("HTTP/1.0 302 Found\r\nLocation: /elsewhere\r\n\r\nmoved")
                                                << QByteArray("moved");
        QTest::newRow("length shorter than the body") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nReelview 2.0")
                                                      << QByteArray("Reelview 2.0");
        QTest::newRow("length longer than the body") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 500\r\n\r\nReelview 2.0")
                                                     << QByteArray("Reelview 2.0");
        QTest::newRow("chunked: as received") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nReelv\r\n0\r\n\r\niew 2.0")
                                              << QByteArray("5\r\nReelv\r\n0\r\n\r\niew 2.0");
        QTest::newRow("gzip: as received") << QByteArray("HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\nnot gzip at all")
                                           << QByteArray("not gzip at all");
        QTest::newRow("binary, NUL, broken UTF-8") << bytes("HTTP/1.0 200 OK\r\n\r\n\x00\xff\xfeReelview\x00\xc3(2.0\x80")
                                                   << bytes("\x00\xff\xfeReelview\x00\xc3(2.0\x80");
        QTest::newRow("empty body") << QByteArray("HTTP/1.0 200 OK\r\n\r\n") << QByteArray();
        QTest::newRow("closed before the headers end") << QByteArray("HTTP/1.0 200 OK\r\n") << QByteArray();
        QTest::newRow("closed at once") << QByteArray() << QByteArray();
        // No status line is no HTTP reply: there is no body to give.
        QTest::newRow("no status line") << QByteArray("Reelview 2.0\r\n\r\nmore") << QByteArray();
    }

    void body()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, page);
        LoopbackServer server;
        server.setReply(reply);
        QCOMPARE(get(server), page);
        QCOMPARE(server.connections(), 1);
    }

    void connectionRefused()
    {
        quint16 port = 0;
        {
            LoopbackServer closed;
            port = closed.port();
        }
        QByteArray page = "unset";
        runBesideEventLoop([&] {
            Platform::HttpClient client;
            page = client.get(QStringLiteral("127.0.0.1:%1/reelview/version.txt").arg(port), 2s);
        });
        QCOMPARE(page, QByteArray());
    }

    void timeOut_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QByteArray>("page");
        const QByteArray head = "HTTP/1.0 200 OK\r\n\r\n";
        QTest::newRow("silence") << QList<Step>{} << 1000 << QByteArray();
        QTest::newRow("headers, then silence") << QList<Step>{{0, head}} << 1000 << QByteArray();
        QTest::newRow("stall after part of the body") << QList<Step>{{0, head + "Reelview 2"}} << 1000 << QByteArray("Reelview 2");
        // Every byte starts the wait again: eight bytes half a second apart outlast a 3 s time-out.
        QList<Step> drip{{0, head}};
        for (char c : QByteArray("Reelview"))
            drip.append({500, QByteArray(1, c)});
        QTest::newRow("drip") << drip << 3000 << QByteArray("Reelview");
        // A longer time-out is waited out whole, and a gap of two thirds of it is no time-out. (The
        // update check's own 10 s is held by tst_checkforupdate; waiting it out here would only
        // make the suite slow.)
        QTest::newRow("silence, 3 s") << QList<Step>{} << 3000 << QByteArray();
        QTest::newRow("2 s between bytes, 3 s") << QList<Step>{{0, head + "Reel"}, {2000, "view"}} << 3000 << QByteArray("Reelview");
    }

    void timeOut()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(int, timeoutMs);
        QFETCH(QByteArray, page);
        LoopbackServer server;
        server.setScript(steps, End::StaySilent);
        QCOMPARE(get(server, std::chrono::milliseconds(timeoutMs)), page);
        // The client gave up and closed; the server never did.
        QTRY_VERIFY_WITH_TIMEOUT(server.clientGone, TestSupport::patienceMs);
    }

    void flood_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("pattern");
        QTest::newRow("body") << QByteArray("HTTP/1.0 200 OK\r\n\r\nReelview ") << QByteArray("x");
        // Headers without end, as one endless line or as endless short lines: nothing is kept.
        QTest::newRow("one header line") << QByteArray("HTTP/1.0 200 OK\r\nX-Flood: ") << QByteArray("x");
        QTest::newRow("header lines") << QByteArray("HTTP/1.0 200 OK\r\n") << QByteArray("X-Flood: x\r\n");
    }

    void flood()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, pattern);
        constexpr qint64 total = 50'000'000;
        LoopbackServer server;
        server.setScript({{0, head}}, End::Flood);
        server.setFlood(total, pattern);
        const QByteArray page = get(server, 5s);
        QVERIFY(page.size() <= Platform::HttpClient::maximumBodySize);
        if (head.endsWith("\r\n\r\nReelview ")) {
            QCOMPARE(page.size(), Platform::HttpClient::maximumBodySize);
            QVERIFY(page.startsWith("Reelview xxx"));
        } else {
            QCOMPARE(page, QByteArray());
        }
        // The client stopped reading long before the end of the flood.
        QTRY_VERIFY_WITH_TIMEOUT(server.clientClosedFirst, TestSupport::patienceMs);
        QVERIFY2(server.bytesSent < total / 2, QByteArray::number(server.bytesSent).constData());
    }

};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
