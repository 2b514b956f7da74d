// The page last seen in the browser. Written by the URL monitor and by the main
// window's commands, read by the web page information window and the bookmark
// commands: its four texts are copied in and out under a lock, so a reader never
// sees the title of one page beside the address of another.
#pragma once

#include "url_record.h"

UrlTexts GetCurrentPage();
void SetCurrentPage(const UrlTexts& page);
// Empties the title only (the browser's address field was found empty).
void ClearCurrentPageTitle();
// All four texts empty, as at program start.
void ClearCurrentPage();
