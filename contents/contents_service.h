#pragma once

class Date;
class MenuHandlerTable;

// The contents commands: each saves the page shown first and opens a list
// window in place of an earlier one of the same title.
void Mokuji();                                      // every page
void MarkMokuji();                                  // the marked pages
void HanniMokuji(const Date &from, const Date &to); // a span of days
void HMokuji();                                     // every page as a year/month tree

// The year/month submenus (MMokuTuki, MGoM) made anew from the diary's
// first and last page; nothing is done when the span is unchanged.
void MakeMokuTuki();

// The contents items of the application: MMokuji, MHMokuji, MMarkMokuji
// and the year/month elements of MMokuTuki.
void registerContentsHandlers(MenuHandlerTable &handlers);
