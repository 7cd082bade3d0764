// The catalogue files embedded into the host at build time (the generated
// embedded_catalogues.cc defines them).
#pragma once

#include <cstddef>

namespace zov::host {

struct embeddedCatalogueFile {
  const char* name;  // file name, e.g. "637-core.txt"
  const char* data;
  std::size_t size;
};

extern const embeddedCatalogueFile kEmbeddedCatalogues[];
extern const std::size_t kEmbeddedCatalogueCount;

}  // namespace zov::host
