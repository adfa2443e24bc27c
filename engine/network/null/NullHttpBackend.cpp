/*
 * A backend that never sends anything: start marks each transfer failed and hands its ownership to
 * the finished callback, which therefore runs inside the caller's own start call.
 */
#include "engine/network/null/NullHttpBackend.h"

namespace pm::network {

namespace {

class NullHttpBackend : public HttpBackend {
public:
    explicit NullHttpBackend(Finished finished) : _finished(std::move(finished)) {}
    void start(std::unique_ptr<HttpTransfer> transfer) override {
        transfer->error = "no network";
        _finished(std::move(transfer));
    }

private:
    Finished _finished;
};

}  // namespace

std::unique_ptr<HttpBackend> createNullHttpBackend(HttpBackend::Finished finished) {
    return std::make_unique<NullHttpBackend>(std::move(finished));
}

}  // namespace pm::network
