#pragma once

// The start-up password check, run when "PassW" stands in Data. Leaves
// app()->BPassNG true when the diary must not open.
void runStartupPassDialog();
