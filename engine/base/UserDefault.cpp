/*
 * Keeps settings as strings in a map that is loaded once from an XML file and written back whole
 * after a change. The typed getters convert on reading and fall back to the caller's default when
 * the key is absent; the setters convert to text and then flush. A flush builds the document in
 * memory and queues its text with FileUtils, so the disk lags behind the map.
 */
#include "engine/base/UserDefault.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <sstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"

namespace pm {

namespace {
UserDefault* g_instance = nullptr;
}

UserDefault* UserDefault::getInstance() {
    if (!g_instance) g_instance = new UserDefault();
    return g_instance;
}

void UserDefault::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

std::string UserDefault::getXMLFilePath() {
    return FileUtils::getInstance()->getWritablePath() + "UserDefault.xml";
}

UserDefault::UserDefault() {
    std::string path = getXMLFilePath();
    // An instance destroyed just before may have left a write of this file queued; reading ahead
    // of it would bring back old values.
    FileUtils::getInstance()->waitForWrite(path);
    if (!FileUtils::getInstance()->isFileExist(path)) return;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) {
        log(LogLevel::Warning, "settings", "file damaged, starting empty: %s", path.c_str());
        return;
    }
    // Without the root element pugixml yields an empty node and the loop runs zero times. A
    // repeated key keeps its last value.
    for (pugi::xml_node n : doc.child("userDefaultRoot").children("entry"))
        _values[n.attribute("key").as_string()] = n.text().as_string();
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    auto it = _values.find(key);
    // Text that is no number reads as 0, not as defaultValue. "3000000000" is clamped to
    // 2147483647.
    return it == _values.end() ? defaultValue : clampToInt(std::strtoll(it->second.c_str(), nullptr, 10));
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    _values[key] = std::to_string(value);
    flush();
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    _values[key] = value;
    flush();
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    auto it = _values.find(key);
    // Only the exact text "true" counts, so a stored "1" reads as false even when defaultValue is
    // true.
    return it == _values.end() ? defaultValue : it->second == "true";
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    _values[key] = value ? "true" : "false";
    flush();
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : float(std::atof(it->second.c_str()));
}

void UserDefault::setFloatForKey(const char* key, float value) {
    std::ostringstream s;
    // Nine significant digits bring any float back unchanged; the stream's default of six would
    // store 16777216 as 1.67772e+07.
    s.precision(9);
    s << value;
    _values[key] = s.str();
    flush();
}

void UserDefault::deleteValueForKey(const char* key) {
    // erase returns 0 for an unknown key, which then costs no write.
    if (_values.erase(key)) flush();
}

bool UserDefault::flush() {
    // Every set is written (on the writer thread): a kill before an explicit flush must not lose
    // the value.
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child("userDefaultRoot");
    for (auto& kv : _values) {
        pugi::xml_node e = root.append_child("entry");
        e.append_attribute("key") = kv.first.c_str();
        e.text() = kv.second.c_str();
    }
    std::ostringstream out;
    doc.save(out, "  ");
    FileUtils::getInstance()->writeDataToFileLater(getXMLFilePath(), out.str());
    return true;
}

}  // namespace pm
