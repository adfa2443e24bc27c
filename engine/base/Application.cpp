/*
 * Keeps a process-wide pointer to the last constructed application and a quit flag that a signal
 * handler can set.
 */
#include "engine/base/Application.h"

#include <csignal>

namespace pm {

namespace {
Application* g_instance = nullptr;
volatile std::sig_atomic_t g_quitRequested = 0;
}  // namespace

void Application::requestQuit() {
    g_quitRequested = 1;
}

bool Application::isQuitRequested() {
    return g_quitRequested != 0;
}

Application::Application() {
    g_instance = this;
}

Application::~Application() {
    // An older instance destroyed after a newer one was constructed leaves the newer one
    // registered.
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() {
    return g_instance;
}

LanguageType Application::getCurrentLanguage() const {
    return _language.compare(0, 2, "zh") == 0 ? LanguageType::CHINESE : LanguageType::ENGLISH;
}

}  // namespace pm
