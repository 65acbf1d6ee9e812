/*
 * Loads the logic module and routes every call by name into it. LoadAssembly makes a fresh domain
 * current, checks the signature, maps the bytes, runs the module's entry function on a new
 * registry and publishes that registry only on success. Lookups and calls then go through
 * g_current, and Invoke is the single place where a method body is run. Domains are kept for the
 * life of the process, so replacing one changes only where new lookups go.
 */
#include "shell/host/script_domain.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/core/engine_log.h"
#include "shell/host/module_signature.h"

namespace ScriptHost {

namespace {

constexpr const char* kLoadFailed = "加载程序集失败";

struct Domain {
  // Starts as an empty registry rather than null, so that lookups in a domain whose load failed
  // find nothing and need no extra test.
  std::unique_ptr<ScriptTypes> types = std::make_unique<ScriptTypes>();
  bool hasModule = false;
};

// Every domain and registry ever made. None is freed: the modules stay loaded, and objects of
// an older domain keep using their classes and methods.
std::vector<std::unique_ptr<Domain>>& AllDomains() {
  // Holding pointers keeps each Domain at a fixed address when the vector grows, which g_current
  // relies on.
  static std::vector<std::unique_ptr<Domain>> all;
  return all;
}
std::vector<std::unique_ptr<ScriptTypes>>& DiscardedTypes() {
  static std::vector<std::unique_ptr<ScriptTypes>> all;
  return all;
}
Domain* g_current = nullptr;

// The gate for operations that need a domain. A domain whose module failed to load passes it,
// since only a missing domain raises.
Domain& Require() {
  if (!g_current) throw TypeInitializationError("ScriptDomain");
  return *g_current;
}

// Loads the bytes as a shared library from memory. Empty on success, else why not.
std::string OpenModule(std::string_view bytes, void** handle) {
  int fd = memfd_create("quorin_logic", MFD_CLOEXEC);
  if (fd < 0) return std::string("memfd_create: ") + std::strerror(errno);
  // write may take fewer bytes than asked. With 10 bytes and a first result of 4, the next round
  // writes the remaining 6 from offset 4. A result of 0 counts as failure, because the loop would
  // otherwise never end.
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The text is built before close, which may change errno.
      std::string why = std::string("writing the module to memory: ") + std::strerror(errno);
      close(fd);
      return why;
    }
    done += static_cast<size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  // RTLD_NOW resolves the symbols here, so a missing function is reported as a load error and not
  // at its first call. RTLD_LOCAL keeps the module's symbols from being used to resolve libraries
  // loaded later.
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    // dlerror clears the stored error when read, so its result is kept and used for both the test
    // and the text.
    const char* error = dlerror();
    close(fd);  // nothing was loaded under this path
    return std::string("the bytes are not a loadable module: ") + (error ? error : "unknown error");
  }
  // The descriptor stays open for the module's lifetime, which is the process's: once closed,
  // its number and so its /proc/self/fd path could be reused, and dlopen would hand back the
  // module loaded under that path before instead of loading the new bytes.
  *handle = h;
  return {};
}

}  // namespace

void ScriptDomain::LoadAssembly(std::string_view dllBytes, std::string_view signature,
                                const std::function<void()>& finish) {
  // Runs before the test for empty bytes, so that an empty load also leaves no current domain.
  Dispose();
  if (dllBytes.empty()) throw ArgumentError("Value cannot be null. (Parameter 'dllBytes')");
  AllDomains().push_back(std::make_unique<Domain>());
  Domain& domain = *AllDomains().back();
  // Current from here on, before the checks, so each early return below leaves a domain that
  // exists, has no types and reports HasModule as false.
  g_current = &domain;

  // Must come before OpenModule: dlopen already runs the library's static initializers, so a later
  // check would come after the module's code had run.
  if (std::string refused = ModuleSignature::Check(dllBytes, signature); !refused.empty()) {
    engine::EngineLog::LogError(std::string(kLoadFailed) + ": " + refused);
    return;
  }
  void* handle = nullptr;
  if (std::string error = OpenModule(dllBytes, &handle); !error.empty()) {
    engine::EngineLog::LogError(std::string(kLoadFailed) + ": " + error);
    return;
  }
  auto entry = reinterpret_cast<ModuleEntry>(dlsym(handle, kModuleEntryName));
  if (!entry) {
    engine::EngineLog::LogError(std::string(kLoadFailed) + ": the module exports no " + kModuleEntryName);
    return;
  }
  // Filled apart from the domain, so lookups made while the entry runs still see the empty
  // registry. An entry that registers three classes and then returns 1 leaves none of them to be
  // found.
  auto types = std::make_unique<ScriptTypes>();
  if (entry(types.get()) != 0) {
    // What the module registered before it failed is kept out of reach but alive.
    DiscardedTypes().push_back(std::move(types));
    engine::EngineLog::LogError(std::string(kLoadFailed) + ": the module's types could not be registered");
    return;
  }
  // This frees the empty registry the domain started with, so a pointer that Current gave before
  // this step must not be used after it.
  domain.types = std::move(types);
  domain.hasModule = true;
  // Comes last, so finish can already look up classes and call methods. If it raises, the module
  // stays loaded.
  if (finish) finish();
}

void ScriptDomain::UseLinkedModule(ModuleEntry entry) {
  Dispose();
  AllDomains().push_back(std::make_unique<Domain>());
  Domain& domain = *AllDomains().back();
  g_current = &domain;
  auto types = std::make_unique<ScriptTypes>();
  // A null entry is treated like a failing one. No signature is asked for, as the code is already
  // part of this program.
  if (!entry || entry(types.get()) != 0) {
    DiscardedTypes().push_back(std::move(types));
    engine::EngineLog::LogError(std::string(kLoadFailed) + ": the module's types could not be registered");
    return;
  }
  domain.types = std::move(types);
  domain.hasModule = true;
}

void ScriptDomain::Dispose() { g_current = nullptr; }

bool ScriptDomain::IsInit() { return g_current != nullptr; }

bool ScriptDomain::HasModule() { return g_current && g_current->hasModule; }

// Gives null instead of raising, unlike the lookups below.
const ScriptTypes* ScriptDomain::Current() { return g_current ? g_current->types.get() : nullptr; }

const ScriptClass* ScriptDomain::GetType(std::string_view fullName) {
  const ScriptClass* cls = Require().types->Find(fullName);
  // Raising here lets callers such as ScriptBehaviour::EnsureCreated use the result without a null
  // test.
  if (!cls) throw KeyNotFoundError(std::string(fullName));
  return cls;
}

const ScriptClass* ScriptDomain::GetType(std::string_view ns, std::string_view className) {
  return GetType(QualifiedName(ns, className));
}

const ScriptClass* ScriptDomain::FindType(const std::type_info& type) { return Require().types->FindByType(type); }

std::any ScriptDomain::Invoke(const ScriptMethod* method, ScriptObject* instance, ScriptArgs args) {
  // Comes before the null test, so even a call with no method raises when there is no domain.
  Require();
  if (!method) return {};
  if (static_cast<int>(args.size()) != method->parameterCount)
    throw ArgumentError("Parameter count mismatch: " + method->name + " takes " +
                        std::to_string(method->parameterCount) + " arguments, not " + std::to_string(args.size()));
  // Returns before the instance is looked at: a static method gets null whatever the caller
  // passed.
  if (method->isStatic) return method->body(nullptr, args);
  // An object of another class, or of an older load whose class bears the same name, is never
  // handed to the method: its code would take it for what it is not.
  const ScriptClass* cls = instance ? instance->GetScriptClass() : nullptr;
  // An object of the owner class or of one derived from it passes. A null instance, or one without
  // a class, skips this test and goes to the body as it is.
  if (cls && method->owner && cls != method->owner && !cls->IsSubclassOf(method->owner))
    throw ArgumentError("Parameter type mismatch: the instance is a " + cls->FullName() + ", not a " +
                        method->owner->FullName());
  return method->body(instance, args);
}

std::any ScriptDomain::InvokeByName(const std::string& fullName, std::string_view method, ScriptObject* instance,
                                    ScriptArgs args) {
  const ScriptClass* cls = Require().types->Find(fullName);
  // A missing class ends here, while a missing method goes on as null and gets its empty result
  // from Invoke. A method that exists with another parameter count counts as missing, so it raises
  // no error.
  if (!cls) return {};
  const ScriptMethod* found = cls->FindMethod(method, static_cast<int>(args.size()));  // before args moves
  return Invoke(found, instance, std::move(args));
}

std::any ScriptDomain::Invoke(std::string_view ns, std::string_view className, std::string_view method,
                              ScriptObject* instance, ScriptArgs args) {
  return InvokeByName(QualifiedName(ns, className), method, instance, std::move(args));
}

std::any ScriptDomain::Invoke(std::string_view className, std::string_view method, ScriptObject* instance,
                              ScriptArgs args) {
  return InvokeByName(std::string(className), method, instance, std::move(args));
}

void ScriptDomain::Call(std::string_view ns, std::string_view className, std::string_view method,
                        ScriptObject* instance, ScriptArgs args) {
  InvokeByName(QualifiedName(ns, className), method, instance, std::move(args));
}

void ScriptDomain::Call(std::string_view className, std::string_view method, ScriptObject* instance,
                        ScriptArgs args) {
  InvokeByName(std::string(className), method, instance, std::move(args));
}

void ScriptDomain::Call(const ScriptMethod* method, ScriptObject* instance, ScriptArgs args) {
  Invoke(method, instance, std::move(args));
}

std::shared_ptr<ScriptObject> ScriptDomain::Instantiate(std::string_view fullName, ScriptArgs args) {
  const ScriptClass* cls = Require().types->Find(fullName);
  // Unlike GetType, an unknown name gives null, so callers must test the result.
  if (!cls) return nullptr;
  return cls->CreateInstance(std::move(args));
}

std::shared_ptr<ScriptObject> ScriptDomain::Instantiate(std::string_view ns, std::string_view className,
                                                        ScriptArgs args) {
  return Instantiate(QualifiedName(ns, className), std::move(args));
}

std::string ScriptDomain::QualifiedName(std::string_view ns, std::string_view className) {
  // The dot is added even when ns is empty: "Game" and "Page" give "Game.Page", but an empty ns
  // gives ".Page". The overloads that take one name add nothing.
  return std::string(ns) + "." + std::string(className);
}

}  // namespace ScriptHost
