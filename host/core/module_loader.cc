/*
 * Turns a shared library, or entry points linked into the program, into a checked module whose
 * descriptor can be used. Both ways in build a bare object and pass it through start, which runs
 * the module's entry and follows the returned marker to the descriptor. When a check fails the
 * half-built object is dropped, and its destructor undoes the load.
 */
#include "host/core/module_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace zov::host {

loadedModule::~loadedModule() {
  // The saved pointer is only compared until it proves to be the live runtime; a runtime already
  // destroyed has ended its own session.
  if (runtime_ != nullptr && runtime::current() == runtime_)
    runtime_->endSession();
  if (handle_ != nullptr) dlclose(handle_);
}

bool loadedModule::start(runtime& rt, vazMainEntry entry, std::string* error) {
  // Set before the entry runs, so that a start that fails later still has its session ties ended
  // before the library is unloaded.
  runtime_ = &rt;
  if (entry == nullptr || versionEntry_ == nullptr) {
    *error = "the module does not export vaz_main and qzvercn1";
    return false;
  }
  const char* marker = entry(rt.context(), this);
  // The marker must match before blockOfMarker is used, since the matched text is what shows that
  // the pointer lies in an image block.
  if (marker == nullptr ||
      std::memcmp(marker, kImageMarker, sizeof kImageMarker) != 0) {
    *error = "vaz_main did not return the image information marker";
    return false;
  }
  const imageInfoBlock* block = blockOfMarker(marker);
  descriptor_ = block->descriptor;
  if (descriptor_ == nullptr ||
      std::memcmp(descriptor_->name, kModuleName, 8) != 0) {
    *error = "the module is not zovx12 (its descriptor names another module)";
    return false;
  }
  if (descriptor_->main == nullptr) {
    *error = "the module descriptor has no procedure main routine";
    return false;
  }
  return true;
}

std::unique_ptr<loadedModule> loadedModule::open(runtime& rt,
                                                 const std::string& path,
                                                 std::string* error) {
  std::unique_ptr<loadedModule> m(new loadedModule);
  m->path_ = path;
  // RTLD_NOW makes an unresolved function fail here rather than at a later call into the module.
  m->handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m->handle_ == nullptr) {
    const char* why = dlerror();
    *error = why != nullptr ? why : ("cannot open " + path);
    return nullptr;
  }
  auto entry = reinterpret_cast<vazMainEntry>(dlsym(m->handle_, "vaz_main"));
  m->versionEntry_ =
      reinterpret_cast<versionQueryEntry>(dlsym(m->handle_, "qzvercn1"));
  if (!m->start(rt, entry, error)) {
    *error = path + ": " + *error;
    return nullptr;
  }
  return m;
}

std::unique_ptr<loadedModule> loadedModule::openFirst(
    runtime& rt, const std::vector<std::string>& candidates,
    std::string* error) {
  std::string all;
  for (const std::string& path : candidates) {
    std::string why;
    auto m = open(rt, path, &why);
    if (m) return m;
    all += (all.empty() ? "" : "; ") + why;
  }
  *error = all.empty() ? "no place to look for the module" : all;
  return nullptr;
}

std::unique_ptr<loadedModule> loadedModule::attach(runtime& rt,
                                                   vazMainEntry entry,
                                                   versionQueryEntry version,
                                                   std::string* error) {
  std::unique_ptr<loadedModule> m(new loadedModule);
  m->path_ = "(linked in)";
  m->versionEntry_ = version;
  if (!m->start(rt, entry, error)) return nullptr;
  return m;
}

versionRecord loadedModule::version() const {
  alignas(versionRecord) unsigned char buffer[kVersionRecordSize];
  // No null check is needed: start refuses a module without this entry, and open and attach hand
  // out only modules that passed start.
  versionEntry_(buffer);
  versionRecord v;
  std::memcpy(&v, buffer, sizeof v);
  return v;
}

std::string executablePath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<std::size_t>(n));
}

std::vector<std::string> moduleCandidates(const std::string& exe) {
  std::vector<std::string> out;
  if (const char* env = std::getenv("ZOV_MODULE_PATH");
      env != nullptr && *env) {
    std::string p(env);
    struct stat st {};
    if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      p += std::string("/") + kModuleFile;
    out.push_back(p);
  }
  std::string dir = exe.substr(0, exe.rfind('/'));
  // For /opt/bin/zov the folder is /opt/bin and the first path /opt/bin/../entry/libzovx12.so. A
  // name without a slash gives no folder, so these three are left out.
  if (!exe.empty() && exe.find('/') != std::string::npos) {
    out.push_back(dir + "/../entry/" + kModuleFile);
    out.push_back(dir + "/../lib/zov/" + kModuleFile);
    out.push_back(dir + "/" + kModuleFile);
  }
  out.push_back(kModuleFile);
  return out;
}

}  // namespace zov::host
