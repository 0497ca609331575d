#pragma once

class QString;

// Calendar days as the catalogue keeps them: "yyyy-MM-dd", Gregorian, in the computer's time zone.
namespace tessarin::DayDates {

// Today in the local time zone.
QString today();
// Exactly ten characters that name a real day; a month 13 or 30 February is refused.
bool isDay(const QString& text);

} // namespace tessarin::DayDates
