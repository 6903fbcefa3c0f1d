#pragma once

// The settings command's two steps: an open settings window is closed with
// its edits dropped, then a fresh one is shown.
void showStartSet();
void closeStartSet();

class MenuHandlerTable;

// The application's 環境設定... item.
void registerSettingsHandlers(MenuHandlerTable &handlers);
