#include "find/find_service.h"

void showFindDialog()
{
}
