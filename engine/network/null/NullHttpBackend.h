#pragma once

#include <memory>

#include "engine/network/HttpBackend.h"

namespace pm::network {

// No network (tests, and a client no host gave a backend): every request is answered on the next
// delivery as failed, as an unreachable server would be.
std::unique_ptr<HttpBackend> createNullHttpBackend(HttpBackend::Finished finished);

}  // namespace pm::network
