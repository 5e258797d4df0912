#include "shared_signin/http_client.h"

#include <algorithm>
#include <mutex>

#include <curl/curl.h>

#include "json_text.h"
#include "shared_signin/settings.h"

namespace shared_signin {

using Clock = std::chrono::steady_clock;

struct HttpTransfer {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string request_body;
  std::string received;
  bool headers_done = false;
  long status = 0;
  bool finished = false;
  CURLcode result = CURLE_OK;

  ~HttpTransfer() {
    if (multi != nullptr && easy != nullptr) curl_multi_remove_handle(multi, easy);
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (multi != nullptr) curl_multi_cleanup(multi);
    if (headers != nullptr) curl_slist_free_all(headers);
  }
};

void HttpTransferDeleter::operator()(HttpTransfer* t) const { delete t; }

namespace {

void global_init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<HttpTransfer*>(user);
  const size_t n = size * count;
  const std::string_view line(data, n);
  if (line == "\r\n" || line == "\n") {
    long code = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
    if (code >= 200) {  // the blank line after an interim 1xx answer is not the end
      t->status = code;
      t->headers_done = true;
    }
  }
  return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<HttpTransfer*>(user);
  t->received.append(data, size * count);
  return size * count;
}

// Drives the transfer until done() holds, the transfer ends, or the deadline passes.
template <class Pred>
bool pump(HttpTransfer& t, Clock::time_point deadline, Pred done) {
  for (;;) {
    int running = 0;
    if (curl_multi_perform(t.multi, &running) != CURLM_OK) return false;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(t.multi, &queued)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == t.easy) {
        t.finished = true;
        t.result = msg->data.result;
      }
    }
    if (done()) return true;
    if (t.finished) return false;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    const int wait_ms = static_cast<int>(std::min<long long>(left, 250));
    if (curl_multi_poll(t.multi, nullptr, 0, wait_ms, nullptr) != CURLM_OK) return false;
  }
}

bool header_value_is_safe(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t') || c == 0x7F;
  });
}

bool add_header(curl_slist*& list, const std::string& line) {
  curl_slist* next = curl_slist_append(list, line.c_str());
  if (next == nullptr) return false;
  list = next;
  return true;
}

}  // namespace

SigninHttpClient signin_http_client() {
  global_init_once();
  SigninHttpClient configured{std::chrono::milliseconds(4000), std::chrono::milliseconds(8000),
                              std::string(signin_user_agent)};
  // Building the client means the transport takes our settings; if it does not, use its defaults.
  CURL* probe = curl_easy_init();
  bool ok = probe != nullptr && curl_easy_setopt(probe, CURLOPT_CONNECTTIMEOUT_MS, 4000L) == CURLE_OK &&
            curl_easy_setopt(probe, CURLOPT_USERAGENT, configured.user_agent.c_str()) == CURLE_OK &&
            curl_easy_setopt(probe, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK;
  if (probe != nullptr) curl_easy_cleanup(probe);
  if (ok) return configured;
  return SigninHttpClient{std::nullopt, std::chrono::milliseconds(30000), std::string()};
}

HttpAnswer::HttpAnswer(std::unique_ptr<HttpTransfer, HttpTransferDeleter> transfer) : transfer_(std::move(transfer)) {}

long HttpAnswer::status() const { return transfer_->status; }

std::optional<std::string> HttpAnswer::read_body(std::chrono::milliseconds timeout) {
  HttpTransfer& t = *transfer_;
  const auto deadline = Clock::now() + timeout;
  if (!pump(t, deadline, [&] { return t.finished; })) return std::nullopt;
  if (t.result != CURLE_OK) return std::nullopt;
  return std::move(t.received);
}

Result<HttpAnswer, Done> http_post_json(const SigninHttpClient& client, const std::string& url, std::string body,
                                        const std::vector<HttpHeader>& extra_headers) {
  global_init_once();
  const auto start = Clock::now();
  std::unique_ptr<HttpTransfer, HttpTransferDeleter> t(new HttpTransfer);
  t->request_body = std::move(body);
  if (!add_header(t->headers, "Content-Type: application/json") || !add_header(t->headers, "Expect:")) {
    return Failure{Done{}};
  }
  for (const HttpHeader& h : extra_headers) {
    if (!header_value_is_safe(h.value) || !header_value_is_safe(h.name) || h.name.empty()) return Failure{Done{}};
    if (!add_header(t->headers, h.name + ": " + h.value)) return Failure{Done{}};
  }
  t->easy = curl_easy_init();
  t->multi = curl_multi_init();
  if (t->easy == nullptr || t->multi == nullptr) return Failure{Done{}};
  CURL* e = t->easy;
  bool ok =
      curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK && curl_easy_setopt(e, CURLOPT_POST, 1L) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request_body.data()) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request_body.size())) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get()) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get()) == CURLE_OK;
  if (ok && !client.user_agent.empty())
    ok = curl_easy_setopt(e, CURLOPT_USERAGENT, client.user_agent.c_str()) == CURLE_OK;
  if (ok && client.connect_timeout) {
    ok = curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(client.connect_timeout->count())) == CURLE_OK;
  }
  if (!ok || curl_multi_add_handle(t->multi, e) != CURLM_OK) return Failure{Done{}};
  HttpTransfer& ref = *t;
  if (!pump(ref, start + client.request_timeout, [&] { return ref.headers_done; })) return Failure{Done{}};
  return HttpAnswer(std::move(t));
}

Result<nlohmann::json, NetError> read_json_response(HttpAnswer& answer, std::chrono::milliseconds body_timeout) {
  const long status = answer.status();
  if (status == 401 || status == 403) return Failure{NetError{NetError::Kind::refused}};
  if (status < 200 || status > 299) return Failure{NetError{NetError::Kind::unavailable}};
  std::optional<std::string> body = answer.read_body(body_timeout);
  if (!body) return Failure{NetError{NetError::Kind::bad_reply}};
  if (json_reader_would_misread(*body)) return Failure{NetError{NetError::Kind::bad_reply}};
  nlohmann::json value = nlohmann::json::parse(*body, nullptr, false);
  if (value.is_discarded()) return Failure{NetError{NetError::Kind::bad_reply}};
  return value;
}

}  // namespace shared_signin
