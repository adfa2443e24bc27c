/*
 * Checks the conversions between time texts, their separate fields, seconds since 1970 and the
 * date field of an HTTP response. Text is read as local time, so tests that compare seconds or
 * intervals fix the zone with ScopedTimeZone; otherwise the results would depend on the machine.
 * The header tests follow the data in three steps: the field is cut out of the headers, its month
 * name becomes a number, and the whole becomes a time text. An empty string is the sign for "no
 * usable date" there.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/Global.h"
#include "core/TimeKeeping.h"
#include "tests/platform/TimeZone.h"

namespace {

// struct tm counts years from 1900 and months from 0, so 2014 becomes 114 and July becomes 6. The
// weekday and day of the year stay 0 and are not worked out from the date.
TEST(TimeText, MakeTmZeroesEverythingAndShiftsMonthAndYear) {
    const struct tm t = make_tm(2014, 7, 11, 9, 5, 3);
    EXPECT_EQ(t.tm_year, 114);
    EXPECT_EQ(t.tm_mon, 6);
    EXPECT_EQ(t.tm_mday, 11);
    EXPECT_EQ(t.tm_hour, 9);
    EXPECT_EQ(t.tm_min, 5);
    EXPECT_EQ(t.tm_sec, 3);
    // To mktime, 0 means standard time; a negative value would ask it to find out whether summer
    // time applies.
    EXPECT_EQ(t.tm_isdst, 0);
    EXPECT_EQ(t.tm_wday, 0);
    EXPECT_EQ(t.tm_yday, 0);
}

TEST(TimeText, ParsesEachPieceAsAtoiDoes) {
    struct Case {
        const char* text;
        tTimeSeperatePara want;
    };
    // A piece without leading digits reads as 0 and does not stop the pieces after it. "2014-xx-11
    // ab:30:" gives month 0 and hour 0 but keeps day 11 and minute 30. In " 07:00:00" the blank
    // ends an empty date, so only the hour is set.
    const Case cases[] = {
        {"2014-07-11 07:00:00", {2014, 7, 11, 7, 0, 0}}, {"2014-12-20 21:53:09", {2014, 12, 20, 21, 53, 9}},
        {"2014-7-1 7:0:5", {2014, 7, 1, 7, 0, 5}},       {"", {0, 0, 0, 0, 0, 0}},
        {"2014-07-11", {2014, 7, 11, 0, 0, 0}},          {"garbage", {0, 0, 0, 0, 0, 0}},
        {"2014-xx-11 ab:30:", {2014, 0, 11, 0, 30, 0}},  {" 07:00:00", {0, 0, 0, 7, 0, 0}},
    };
    for (const Case& c : cases) {
        const tTimeSeperatePara p = Global::genTimeSeperateParaByString(c.text);
        EXPECT_EQ(p.year, c.want.year) << c.text;
        EXPECT_EQ(p.month, c.want.month) << c.text;
        EXPECT_EQ(p.day, c.want.day) << c.text;
        EXPECT_EQ(p.hour, c.want.hour) << c.text;
        EXPECT_EQ(p.minute, c.want.minute) << c.text;
        EXPECT_EQ(p.second, c.want.second) << c.text;
    }
}

TEST(TimeText, IntervalIsPositiveWhenTheSecondIsLater) {
    ScopedTimeZone zone("Asia/Shanghai");
    const auto a = Global::genTimeSeperateParaByString("2014-07-11 09:00:00");
    const auto b = Global::genTimeSeperateParaByString("2014-07-11 09:00:11");
    // The result is the second argument minus the first, in seconds.
    EXPECT_EQ(Global::getIntervalBetween(a, b), 11);
    EXPECT_EQ(Global::getIntervalBetween(b, a), -11);
    EXPECT_EQ(Global::getIntervalBetween(a, a), 0);
    const auto nextDay = Global::genTimeSeperateParaByString("2014-07-12 09:00:00");
    EXPECT_EQ(Global::getIntervalBetween(a, nextDay), 86400);
    // Month and year carries.
    const auto newYearsEve = Global::genTimeSeperateParaByString("2014-12-31 23:59:59");
    const auto newYear = Global::genTimeSeperateParaByString("2015-01-01 00:00:00");
    EXPECT_EQ(Global::getIntervalBetween(newYearsEve, newYear), 1);
}

// Intervals are returned as int and stop at its limits, while getSecondsByTimeString returns 64
// bits and must show the value beyond them. A wrapped result would make a far future date look
// past.
TEST(TimeText, ExtremeNumbersAreBoundedNotWrapped) {
    ScopedTimeZone zone("UTC");
    const auto now = Global::genTimeSeperateParaByString("2014-07-11 09:00:00");
    struct Case {
        const char* text;
        int fromNow;  // interval from now to the text
    };
    const Case cases[] = {
        {"-2147483648-01-01 00:00:00",
         INT_MAX},  // the first "-" ends an empty year    {"2147483647-12-31 23:59:59", INT_MAX},
        {"99999999999999-01-01 00:00:00", INT_MAX},
        {"2014-2147483647-01 00:00:00", INT_MAX},
        {"2014-07-11 -2147483648:00:00", INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = Global::genTimeSeperateParaByString(c.text);
        EXPECT_EQ(Global::getIntervalBetween(now, t), c.fromNow);
        // The swapped limits are written out because -INT_MIN does not fit an int.
        EXPECT_EQ(Global::getIntervalBetween(t, now), c.fromNow == INT_MIN ? INT_MAX : INT_MIN);
        const int64_t seconds = Global::getSecondsByTimeString(c.text);
        if (c.fromNow == INT_MAX) {
            EXPECT_GT(seconds, INT_MAX);
        } else {
            EXPECT_LT(seconds, INT_MIN);
        }
    }
    // Bounded fields still count the way they point.
    const auto seconds = Global::genTimeSeperateParaByString("2014-07-11 09:00:-99999999999999");
    // Only the direction and a minimum of one day are checked, so the exact bound on the seconds
    // field may change.
    EXPECT_LT(Global::getIntervalBetween(now, seconds), -86400);
}

TEST(TimeText, SecondsBeyond32BitsReadOnAndComeBack) {
    ScopedTimeZone zone("UTC");
    struct Case {
        const char* text;
        int64_t seconds;
    };
    // The values lie on both sides of the 32-bit limits: 2147483647 is the last second a signed
    // int can hold, 2147483648 is the next, and 4294967296 is 2^32. The negative ones come before
    // 1970. Each must convert both ways without loss.
    const Case cases[] = {
        {"2038-01-19 03:14:07", 2147483647LL},  {"2038-01-19 03:14:08", 2147483648LL},
        {"2040-06-01 00:00:00", 2222121600LL},  {"2106-02-07 06:28:16", 4294967296LL},
        {"1901-12-13 20:45:52", -2147483648LL}, {"1800-01-01 00:00:00", -5364662400LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Global::getSecondsByTimeString(c.text), c.seconds);
        EXPECT_EQ(Global::getTimeStringBySeconds(c.seconds), c.text);
    }
}

// Berlin and New York are on summer time in July and August but not in December. A conversion that
// assumed one fixed offset would come back an hour off for one half of the year. The list also has
// a leap day and the first second of a year.
TEST(TimeText, SecondsRoundTripInSummerAndWinter) {
    for (const char* zone : {"UTC", "Asia/Shanghai", "Europe/Berlin", "America/New_York"}) {
        ScopedTimeZone tz(zone);
        for (const char* t : {"2014-07-11 07:00:00", "2014-12-20 21:53:00", "2015-01-01 00:00:00",
                              "2016-02-29 12:34:56", "2014-08-31 23:59:59"}) {
            EXPECT_EQ(Global::getTimeStringBySeconds(Global::getSecondsByTimeString(t)), t)
                << zone << " " << t;
        }
    }
}

TEST(TimeText, SecondsReadTheTextAsLocalTime) {
    ScopedTimeZone tz("UTC");
    EXPECT_EQ(Global::getSecondsByTimeString("1970-01-01 00:00:00"), 0);
    EXPECT_EQ(Global::getSecondsByTimeString("2014-12-20 21:53:00"), 1419112380);
    EXPECT_EQ(Global::getTimeStringBySeconds(1419112380), "2014-12-20 21:53:00");
    // Takes over while the UTC object is still alive; C++ destroys the two in reverse order.
    // Shanghai is eight hours ahead, so 05:53 on the 21st is the same second as 21:53 UTC on the
    // 20th.
    ScopedTimeZone shanghai("Asia/Shanghai");
    EXPECT_EQ(Global::getSecondsByTimeString("2014-12-21 05:53:00"), 1419112380);
}

TEST(DateHeader, MonthNamesMapInCalendarOrder) {
    const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(TimeKeeping::monthFromName(names[i]), i + 1) << names[i];
    // The match is exact in case and length. A name that is not found gives 1, so the caller
    // cannot tell it from January.
    for (const char* unknown : {"", "jan", "JAN", "Foo", "Janu"}) {
        EXPECT_EQ(TimeKeeping::monthFromName(unknown), 1) << unknown;
    }
}

TEST(DateHeader, FieldsConvertToTimeText) {
    struct Case {
        const char* field;
        const char* want;  // empty: not usable
    };
    // The layout is fixed: day, month name, year and time fill 20 characters, and what follows the
    // seconds is ignored. "20 Dec 2014 21:53:0" has 19 and is refused. So are a letter O in place
    // of a zero, wrong separators, and a day, hour or minute out of range.
    const Case cases[] = {
        {"20 Dec 2014 21:53:00 GMT\r", "2014-12-20 21:53:00"},
        {"11 Jul 2014 07:00:00 GMT\r", "2014-07-11 07:00:00"},
        {"01 Aug 2014 00:00:01 GMT\r", "2014-08-01 00:00:01"},
        {"05 Xyz 2014 10:00:00 GMT\r", "2014-01-05 10:00:00"},  // unknown month reads as January
        {"20 Dec 2014 21:53:00", "2014-12-20 21:53:00"},        // nothing after the seconds
        {"20 Dec 2014 21:53:0", ""},
        {"", ""},
        {"20 Dec\r\nContent-Length: ", ""},
        {"2O Dec 2014 21:53:00 GMT\r", ""},
        {"20-Dec-2014 21:53:00 GMT\r", ""},
        {"20 Dec 2014 21-53-00 GMT\r", ""},
        {"20 Dec 2014 25:53:00 GMT\r", ""},
        {"00 Dec 2014 21:53:00 GMT\r", ""},
        {"20 Dec 2014 21:61:00 GMT\r", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeKeeping::dateFieldToTimeText(c.field), c.want) << c.field;
}

TEST(DateHeader, FieldIsFoundWithoutReadingPastTheHeaders) {
    struct Case {
        std::string headers;
        std::string want;
    };
    // The result starts after the weekday, the comma and the blank, and runs up to the line feed
    // or the end of the headers, so it keeps the carriage return when there is one. The header
    // name matches in either case, but only as the whole name at the start of a line: X-Date,
    // Last-Date and Update are passed over. A field cut short, such as "20 Dec", is returned as it
    // is and left for dateFieldToTimeText to refuse.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nDate: Sat, 20 Dec 2014 21:53:00 GMT\r\nServer: x\r\n\r\n",
         "20 Dec 2014 21:53:00 GMT\r"},
        {"HTTP/1.1 200 OK\r\nDate: Sat, 20 Dec 2014 21:53:00 GMT", "20 Dec 2014 21:53:00 GMT"},
        {"HTTP/1.1 200 OK\r\nDate: Sat, 20 Dec", "20 Dec"},
        {"HTTP/1.1 200 OK\r\nDate: Sat, ", ""},
        {"HTTP/1.1 200 OK\r\nDate: Sat,", ""},
        {"HTTP/1.1 200 OK\r\nDate", ""},
        {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", ""},
        {"HTTP/2 200\r\ndate: Sat, 20 Dec 2014 21:53:00 GMT\r\n\r\n", "20 Dec 2014 21:53:00 GMT\r"},
        {"HTTP/1.1 200 OK\r\nX-Date: soon\r\nLast-Date: Mon, 01 Jan 2001 00:00:00 GMT\r\n"
         "DATE: Sat, 20 Dec 2014 21:53:00 GMT\r\n",
         "20 Dec 2014 21:53:00 GMT\r"},
        {"HTTP/1.1 200 OK\r\nUpdate: x\r\n\r\n", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeKeeping::extractDateField(c.headers), c.want) << c.headers;
}

}  // namespace
