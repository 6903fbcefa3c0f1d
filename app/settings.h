#pragma once

#include "platform/hsv_color.h"

#include <QString>
#include <QtGlobal>

// Every user setting the diary keeps, under the names the rest of the
// program uses for them, plus the values that travel between windows during
// one run. A new object has every number 0, every flag false, every string
// empty and every colour black; the preferences file fills in the stored
// ones at start.
struct Settings
{
    // Window placement.
    qint32 TWX = 0, TWY = 0, TWW = 0, TWH = 0; // diary window
    qint32 LMX = 0, LMY = 0, LMW = 0, LMH = 0; // contents list
    qint32 CLX = 0, CLY = 0, CLW = 0, CLH = 0; // month calendar
    qint32 FNX = 0, FNY = 0;                   // find dialog
    qint32 YCX = 0, YCY = 0;                   // year calendar
    qint32 CPX = 0, CPY = 0;                   // colour palette; below -20: not placed yet

    // Diary window behaviour.
    QString TWP;             // start-page rule: "pgY.M.D", "zeN", "goN", "bp", "lp", else today
    qint32 TWS = 0;          // arrow step: 0 written page, 1 year, 2 month, 3 day, 4 week
    qint32 MBY = 0;          // arrow step forced when no date part is selected (2…6)
    qint32 FNH = 0;          // find options: ones = scope, tens != 0 = mark found pages
    qint32 TWB = 0;          // 1: the three header buttons are shown
    qint32 MBA = 0, MBB = 0, MBC = 0, MBD = 0; // HeaderAction of the four header buttons
    bool TCR = false;        // caret at the start of the body (else at its end)
    bool HLP = false;        // hover hints on the header
    bool BSimple = false;    // simple layout with page-turning strips
    bool BPMekuriSitei = false; // range page turn on the bottom strip
    qint32 PMekuriRange = 0; // days a range page turn covers at either end

    // Month calendar.
    qint32 CLS = 0; // arrow step: 1 year, 2 month

    // Start-up options.
    qint32 CLO = 0, YCO = 0, LMO = 0;
    bool CPO = false;

    // Body text.
    qint32 FntNo = 0;
    QString TFN;
    qint32 TSZ = 0;
    bool TBL = false, TIT = false, TUL = false;
    qint32 txtAlignment = 0; // 0 left, 1 centre, 2 right

    // Colours of the current colour set, in colour-set file order.
    HsvColor TxtColor, TFC, TBC, AbtnColor, BBtnColor, CBtnColor, DBtnColor, YajiColor, BMC,
        DateSelColor, THC, TWC;

    // User and diary.
    QString UNM;
    qint32 UBM = 0, UBD = 0; // birthday month and day
    qint32 UBT = 0;          // blood type index, 4 = unknown
    HsvColor UFC;            // favourite colour
    QString TTL;             // diary title

    // Text services, holidays, settings window.
    QString TSN;       // stock phrase; "NNOTN" = none
    QString Kensakugo; // find word
    QString Tikango;   // replacement word
    QString CRT;       // creator code of exported text
    QString HSS;       // equinox option "01"/"00" + first year + last year
    qint32 STP = 0;    // settings page shown last

    // Kept only so the preferences file keeps its fields.
    qint32 CLP = 0;
    HsvColor UTC;
    QString SSF;
    qint32 LCW = 0;
    bool LBSL = false;
    bool MShima = false;
    QString printset;

    // Run-time values, never stored.
    bool BHajimete = false; // first start: the data root was created, or a migration cut short
    bool BPassNG = false;   // the start-up password was refused
    bool BIkouTenki = false, BIkouTitle = false; // migration options
    qint32 MCount = 0; // items in the year/month submenus
    qint32 SCount = 0; // items in the colour-set submenu
};
