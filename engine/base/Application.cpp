#include "engine/base/Application.h"

namespace pm {

namespace {
Application* g_instance = nullptr;
}

Application::Application() {
    g_instance = this;
}

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() {
    return g_instance;
}

LanguageType Application::getCurrentLanguage() const {
    return _language.compare(0, 2, "zh") == 0 ? LanguageType::CHINESE : LanguageType::ENGLISH;
}

}  // namespace pm
