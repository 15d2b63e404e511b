#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>

namespace Platform {

// A blocking HTTP/1.0 GET over plain HTTP, on libcurl.
//
// Thread contract: one client per thread; get() blocks its caller until the reply ends, so it
// belongs on a worker thread. The client touches no Qt object and no global of Reelview's, so a
// worker left inside get() while the process exits can't trip over anything being torn down.
class HttpClient {
public:
    // No server can make Reelview hold more of a reply than this.
    static constexpr qsizetype maximumBodySize = 1024 * 1024;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // False when libcurl could not make a handle; get() then answers the empty text.
    bool isValid() const { return handle_ != nullptr; }

    // A header sent with every request from now on; a header of the same name (ours or another
    // one set before) is replaced. Besides these the request carries "Host", "Accept: */*" and
    // "Accept-Language: en", and nothing else.
    void setRequestHeader(const QByteArray &name, const QByteArray &value);

    // GET of address ("host/path" or "host:port/path", no scheme; port 80 unless named).
    // Answers the response body exactly as received, whatever the status; redirects are not
    // followed and a length header does not end the body: it runs until the server closes.
    // When inactivityTimeout passes with no progress (connecting, connected, more data) the
    // connection is dropped and the body received so far is the answer; the empty text when
    // the connection fails before any data. The body stops at maximumBodySize bytes.
    QByteArray get(const QString &address, std::chrono::milliseconds inactivityTimeout);

private:
    void *handle_ = nullptr;
    QList<QPair<QByteArray, QByteArray>> headers_;
};

} // namespace Platform
