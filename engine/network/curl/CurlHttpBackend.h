#pragma once

#include <memory>

#include "engine/network/HttpBackend.h"

namespace pm::network {

// HTTP through libcurl on one worker thread, the library loaded by that worker when the first
// request comes; without it every request fails ("no network library").
std::unique_ptr<HttpBackend> createCurlHttpBackend(HttpBackend::Finished finished);

}  // namespace pm::network
