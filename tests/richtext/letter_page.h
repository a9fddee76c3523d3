#pragma once
// The page the pagination tests lay out on: a Letter page at 96 pixels per inch.

#include "richtext/page_picture.h"

namespace orvek::test {

inline const TPageMetrics kLetter96 { 96, 96, 816, 1056 };

} // namespace orvek::test
