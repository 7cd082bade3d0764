// The renderers of the output tree: the plain-text listing (listing.h), the
// HTML report (html.h) and the SVG drawing of a graph (svg.h).
#pragma once

#include "host/report/html.h"
#include "host/report/listing.h"
#include "host/report/svg.h"
