#include "core/TimeKeeping.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct tm make_tm(int year, int month, int day, int hour, int minute, int second) {
    struct tm t;
    std::memset(&t, 0, sizeof t);
    t.tm_sec = second;
    t.tm_min = minute;
    t.tm_hour = hour;
    t.tm_mday = day;
    t.tm_mon = month - 1;
    t.tm_year = year - 1900;
    return t;
}

#ifndef PELLOMAR_TIME_URL
#define PELLOMAR_TIME_URL "https://www.google.com/"
#endif

namespace TimeKeeping {

namespace {

std::string& urlSetting() {
    // "none" as the build setting, like the player's --time-url none, asks nobody.
    static std::string url = std::strcmp(PELLOMAR_TIME_URL, "none") == 0 ? "" : PELLOMAR_TIME_URL;
    return url;
}

// The piece of `text` between the n-th and (n+1)-th separator (0-based); empty when missing.
std::string piece(const std::string& text, char separator, int n) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) return std::string();
        start = at + 1;
    }
    const size_t end = text.find(separator, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Far beyond any real date, yet small enough that mktime's sums of the six fields stay inside int.
constexpr long long kFieldLimit = 100000000;

// As atoi reads it, but bounded: a damaged text must not overflow the calendar arithmetic.
int number(const std::string& text) {
    const long long n = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::max(-kFieldLimit, std::min(kFieldLimit, n)));
}

int clampToInt(long long n) {
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, n)));
}

bool digitsAt(const std::string& s, size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

time_t localSeconds(const tTimeSeperatePara& p) {
    struct tm t = make_tm(p.year, p.month, p.day, p.hour, p.minute, p.second);
    return mktime(&t);
}

}  // namespace

const std::string& timeUrl() {
    return urlSetting();
}
void setTimeUrl(const std::string& url) {
    urlSetting() = url;
}

std::string formatTimeText(int year, int month, int day, int hour, int minute, int second) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

tTimeSeperatePara parseTimeText(const std::string& text) {
    const size_t space = text.find(' ');
    const std::string date = text.substr(0, space);
    const std::string time = space == std::string::npos ? std::string() : text.substr(space + 1);
    tTimeSeperatePara p;
    p.year = number(piece(date, '-', 0));
    p.month = number(piece(date, '-', 1));
    p.day = number(piece(date, '-', 2));
    p.hour = number(piece(time, ':', 0));
    p.minute = number(piece(time, ':', 1));
    p.second = number(piece(time, ':', 2));
    return p;
}

int intervalBetween(const tTimeSeperatePara& a, const tTimeSeperatePara& b) {
    // Clamped: a damaged text far outside int range must not wrap round to the other sign.
    return clampToInt(static_cast<long long>(localSeconds(b)) - static_cast<long long>(localSeconds(a)));
}

int64_t secondsByTimeText(const std::string& text) {
    const tTimeSeperatePara p = parseTimeText(text);
    struct tm t = make_tm(p.year, p.month, p.day, p.hour, p.minute, p.second);
    // Read as the wall clock shows it, summer time included, so that timeTextBySeconds gives the
    // same text back.
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t));
}

std::string timeTextBySeconds(int64_t seconds) {
    const time_t s = seconds;
    struct tm t;
    if (!localtime_r(&s, &t)) return formatTimeText(1970, 1, 1, 0, 0, 0);
    return formatTimeText(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

int monthFromName(const std::string& name) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        if (name == kMonths[i]) return i + 1;
    }
    return 1;
}

std::string extractDateField(const std::string& headers) {
    // The first header line named Date. Names are case-blind, and HTTP/2 sends them in lower case
    // ("date: "); a line start keeps "X-Date" and the like out.
    size_t at = std::string::npos;
    for (size_t line = 0; line < headers.size();) {
        if (headers.size() - line >= 5 && std::tolower(static_cast<unsigned char>(headers[line])) == 'd' &&
            std::tolower(static_cast<unsigned char>(headers[line + 1])) == 'a' &&
            std::tolower(static_cast<unsigned char>(headers[line + 2])) == 't' &&
            std::tolower(static_cast<unsigned char>(headers[line + 3])) == 'e' && headers[line + 4] == ':') {
            at = line;
            break;
        }
        const size_t next = headers.find('\n', line);
        if (next == std::string::npos) break;
        line = next + 1;
    }
    if (at == std::string::npos) return std::string();
    // Optional whitespace after the colon, then "Sat, " before the day of month.
    size_t from = at + 5;
    while (from < headers.size() && (headers[from] == ' ' || headers[from] == '\t'))
        ++from;
    from += 5;
    if (headers.size() < from) return std::string();
    return headers.substr(from, 25);
}

std::string dateFieldToTimeText(const std::string& field) {
    // "dd Mon yyyy hh:mm:ss": numbers where numbers belong and the separators between them.
    if (field.size() < 20) return std::string();
    if (!digitsAt(field, 0, 2) || !digitsAt(field, 7, 4) || !digitsAt(field, 12, 2) ||
        !digitsAt(field, 15, 2) || !digitsAt(field, 18, 2)) {
        return std::string();
    }
    if (field[2] != ' ' || field[6] != ' ' || field[11] != ' ' || field[14] != ':' || field[17] != ':') {
        return std::string();
    }
    const int day = number(field.substr(0, 2));
    const int month = monthFromName(field.substr(3, 3));
    const int year = number(field.substr(7, 4));
    const int hour = number(field.substr(12, 2));
    const int minute = number(field.substr(15, 2));
    const int second = number(field.substr(18, 2));
    if (day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::string();
    return formatTimeText(year, month, day, hour, minute, second);
}

}  // namespace TimeKeeping

TimeText* TimeText::create(const std::string& text) {
    return pm::autoreleased(new TimeText(text));
}
