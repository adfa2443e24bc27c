#pragma once

#include <map>
#include <string>

namespace pm {

// Small key-value settings store, kept as "UserDefault.xml" in the writable directory.
class UserDefault {
public:
    // The shared instance; loads the file on first use (a damaged file reads as empty).
    static UserDefault* getInstance();
    // Drops the instance so the next getInstance() reloads (tests, a changed writable path).
    static void destroyInstance();

    int getIntegerForKey(const char* key, int defaultValue = 0);
    void setIntegerForKey(const char* key, int value);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    void setStringForKey(const char* key, const std::string& value);
    bool getBoolForKey(const char* key, bool defaultValue = false);
    void setBoolForKey(const char* key, bool value);
    float getFloatForKey(const char* key, float defaultValue = 0);
    void setFloatForKey(const char* key, float value);
    // Removes a key.
    void deleteValueForKey(const char* key);
    // Hands the file to the writer thread (temporary file + rename, so the old file survives a
    // crash); FileUtils::waitForWrites waits for it.
    bool flush();
    // Full path of the backing file.
    static std::string getXMLFilePath();

private:
    UserDefault();
    std::map<std::string, std::string> _values;
};

}  // namespace pm
