#pragma once

class Date;

// Drops the month list cache "List/YYYYMM" in the data folder for the
// month of the date, so the next contents list of that month is built from
// the pages again. Only a regular file is removed, never through a link.
void DelListCash(const Date &date);
