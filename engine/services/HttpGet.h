#pragma once
#include <cstddef>
#include <string>

namespace parapet {

/// One plain-HTTP GET.
struct HttpRequest {
    std::string host;
    int port = 80;
    std::string path;
    int connectTimeoutSeconds = 5;
    int readTimeoutSeconds = 10;
    /// A longer body ends the transfer with `tooLarge`.
    std::size_t maxBodyBytes = 0;
};

/// What a GET answered: an HTTP status with its body, or an error (status 0).
struct HttpReply {
    int status = 0;
    std::string body;
    bool tooLarge = false;
    std::string error;  ///< why no answer came ("" when one did)
};

/// Runs `request` through the HTTP module, a library of the game's own (parapet_http) that the
/// process loads on the first request, on the calling thread: its TLS and compression libraries
/// then cost nothing to a run that downloads nothing. A module that cannot be loaded gives an
/// error reply. Thread-safe.
HttpReply HttpGet(const HttpRequest& request);

/// The C name of the module's one entry point: `void(const HttpRequest&, HttpReply&)`.
inline constexpr const char* kHttpModuleEntry = "parapet_http_get";

}  // namespace parapet
