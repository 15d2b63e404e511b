#include "platform/http/httpclient.h"

#include <curl/curl.h>

#include <mutex>

namespace Platform {

namespace {

using Clock = std::chrono::steady_clock;

// Once per process, before the first handle. libcurl's global state is deliberately never
// cleaned up: a worker may still be inside a transfer while the process exits, and
// curl_global_cleanup under its feet would crash it. The system reclaims everything at exit.
void initializeCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One transfer's state, shared with libcurl's callbacks (all on the caller's thread).
struct Transfer {
    QByteArray body;
    std::chrono::milliseconds timeout{};
    Clock::time_point lastProgress = Clock::now();

    void progressed() { lastProgress = Clock::now(); }
};

size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const size_t length = size * count;
    transfer->progressed();
    const qsizetype room = HttpClient::maximumBodySize - transfer->body.size();
    if (length > size_t(room)) {
        // Keep what fits and end the transfer: anything further would only be thrown away.
        transfer->body.append(data, room);
        return 0;
    }
    transfer->body.append(data, qsizetype(length));
    return length;
}

size_t onHeader(char *, size_t size, size_t count, void *user)
{
    static_cast<Transfer *>(user)->progressed();
    return size * count;
}

int onConnected(void *user, char *, char *, int, int)
{
    static_cast<Transfer *>(user)->progressed();
    return CURL_PREREQFUNC_OK;
}

// libcurl calls this often while data flows and about once a second while nothing happens.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *transfer = static_cast<const Transfer *>(user);
    return Clock::now() - transfer->lastProgress >= transfer->timeout ? 1 : 0;
}

} // namespace

HttpClient::HttpClient()
{
    initializeCurlOnce();
    handle_ = curl_easy_init();
    headers_ = {{"Accept", "*/*"}, {"Accept-Language", "en"}};
}

HttpClient::~HttpClient()
{
    if (handle_)
        curl_easy_cleanup(static_cast<CURL *>(handle_));
}

void HttpClient::setRequestHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &header : headers_) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header = {name, value};
            return;
        }
    }
    headers_.append({name, value});
}

QByteArray HttpClient::get(const QString &address, std::chrono::milliseconds inactivityTimeout)
{
    auto *curl = static_cast<CURL *>(handle_);
    if (!curl)
        return {};

    Transfer transfer;
    transfer.timeout = inactivityTimeout;

    curl_slist *headerList = nullptr;
    for (const auto &header : std::as_const(headers_))
        headerList = curl_slist_append(headerList, (header.first + ": " + header.second).constData());

    const QByteArray url = "http://" + address.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Plain HTTP only, straight to the host: no proxy from the environment (it would change
    // the request line and add Proxy-* headers), no redirect followed, no other scheme.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    // The body as the server sent it, until it closes: no length header ends it, nothing is
    // un-chunked or decompressed.
    curl_easy_setopt(curl, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_TRANSFER_DECODING, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    // The inactivity time-out: the connect phase (name lookup included) is bounded by it, and
    // from then on every step of progress starts it again.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(inactivityTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Other threads run beside this one: no signals for time-outs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);

    // Every failure (no connection, time-out, the cap) leaves what arrived before it.
    curl_easy_perform(curl);

    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headerList);
    return transfer.body;
}

} // namespace Platform
