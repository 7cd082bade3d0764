// The shared module is made of the engine libraries; this file only gives
// the library target a source of its own.
namespace zov {
int moduleLinkAnchor() { return 0; }
}  // namespace zov
