#include "settings/start_set_service.h"

void showStartSet()
{
}

void closeStartSet()
{
}
