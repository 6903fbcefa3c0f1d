#pragma once

class MenuHandlerTable;

// The statistics window, afresh for the page on screen as it stands.
void AllInfo();
// Export of every page, of the marked pages, and the backup of the data
// root. Each saves the page shown first and stops when that save fails.
void MAllPageAction();
void MShioriPageAction();
void MBackUpAction();

// The application's export, backup and statistics items: MAllPage,
// MShioriPage, MBackUp and MAllInfo.
void registerMaintenanceHandlers(MenuHandlerTable &handlers);
