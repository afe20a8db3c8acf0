// The HTTP module: the one piece of the game that links cpp-httplib (and through it OpenSSL and
// the compression libraries). The engine loads it on the first download; see HttpGet.h.
#include <httplib.h>

#include "engine/services/HttpGet.h"

extern "C" __attribute__((visibility("default"))) void parapet_http_get(const parapet::HttpRequest& request,
                                                                        parapet::HttpReply& reply) {
    try {
        httplib::Client client(request.host, request.port);
        client.set_connection_timeout(request.connectTimeoutSeconds, 0);
        client.set_read_timeout(request.readTimeoutSeconds, 0);
        client.set_write_timeout(request.readTimeoutSeconds, 0);
        auto response = client.Get(request.path, [&](const char* data, std::size_t length) {
            if (reply.body.size() + length > request.maxBodyBytes) {
                reply.tooLarge = true;
                return false;
            }
            reply.body.append(data, length);
            return true;
        });
        if (reply.tooLarge) return;
        if (!response) {
            reply.error = httplib::to_string(response.error());
            return;
        }
        reply.status = response->status;
    } catch (const std::exception& e) {  // nothing may cross back as an exception
        reply.status = 0;
        reply.error = e.what();
    }
}
