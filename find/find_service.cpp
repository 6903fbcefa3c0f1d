#include "find/find_service.h"

void showFindDialog()
{
}

void closeFindDialog()
{
}

void FindWordThisPage(int)
{
}

void TikanWord()
{
}
