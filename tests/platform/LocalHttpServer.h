// The tests' HTTP server lives in tests/support; this name stays for the tests that include it here.
#pragma once

#include "tests/support/LocalHttpServer.h"

using testsupport::LocalHttpServer;
