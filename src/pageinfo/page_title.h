// The title of the web page information window: the page's address, shortened to
// fit the title bar.
#pragma once

#include <cstddef>

// Longest text kept whole in the title.
constexpr size_t kPageTitleLimit = 22;

// Writes the shortened address: the scheme and slashes of an http address are
// dropped; a long one keeps its start and its last path step around "..."
// (http://averylonghostname/dir/file.htm gives averylonghost.../file.htm).
void ShortenPageTitle(const char* address, char* title, size_t size);
