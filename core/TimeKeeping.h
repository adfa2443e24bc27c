#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "engine/base/Ref.h"

// A time text "YYYY-MM-DD hh:mm:ss" split into its six numbers.
struct tTimeSeperatePara {
    int32_t year = 0;
    int32_t month = 0;  // 1-12
    int32_t day = 0;
    int32_t hour = 0;  // 0-23
    int32_t minute = 0;
    int32_t second = 0;
};

// The engine text object "Notification_NetworkTime" carries: a time text.
class TimeText : public pm::Ref {
public:
    // Auto-released.
    static TimeText* create(const std::string& text);
    const std::string& getString() const { return m_text; }
    const char* getCString() const { return m_text.c_str(); }

private:
    explicit TimeText(const std::string& text) : m_text(text) {}
    std::string m_text;
};

// Calendar record for mktime: everything zeroed first, so no daylight-saving guess.
struct tm make_tm(int year, int month, int day, int hour, int minute, int second);

namespace TimeKeeping {

// Where the network time is asked for: the build setting, unless the player or a test points it
// elsewhere. Empty: nobody is asked, so no network time ever arrives (as offline).
const std::string& timeUrl();
void setTimeUrl(const std::string& url);

// "%04d-%02d-%02d %02d:%02d:%02d" of the six numbers.
std::string formatTimeText(int year, int month, int day, int hour, int minute, int second);
// Splits a time text at its first space, "-" and ":"; each piece read as atoi reads it, bounded
// to plus or minus 100 000 000.
tTimeSeperatePara parseTimeText(const std::string& text);
// Seconds from a to b (positive when b is later), both read as local time, clamped to int.
int intervalBetween(const tTimeSeperatePara& a, const tTimeSeperatePara& b);
// mktime of a time text read as local time, in 64 bits, so a date after January 2038 reads on.
int64_t secondsByTimeText(const std::string& text);
// localtime of seconds as time text; 1970-01-01 00:00:00 when the calendar cannot hold them.
std::string timeTextBySeconds(int64_t seconds);

// Month number of a Date-header month name ("Jan" 1 ... "Dec" 12); unknown names give 1.
int monthFromName(const std::string& name);
// Finds the first Date header line (name in any case, any spaces or tabs after the colon) in raw
// response headers and returns its 25 characters starting at the day of month. Empty when there is
// none or it is cut short.
std::string extractDateField(const std::string& headers);
// "20 Dec 2014 21:53:00 GMT" -> "2014-12-20 21:53:00". Empty when the text is not of that form,
// so a damaged header never becomes a malformed time text.
std::string dateFieldToTimeText(const std::string& field);

}  // namespace TimeKeeping
