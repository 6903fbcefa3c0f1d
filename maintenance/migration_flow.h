#pragma once

// The one-time migration from the predecessor, offered on the start that
// creates the data root. Declined or stopped, the start goes on with an
// empty diary; completed, the program quits so that the next start runs
// on the migrated data. The predecessor's folders are only read.
void fromFennelToMorrow();
