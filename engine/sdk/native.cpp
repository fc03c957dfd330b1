/*
 * Two fixed tables pair method names and argument counts with lambdas that forward to the
 * permission and share functions. The constructor picks a table by class name, CallStatic reaches
 * it through Invoke, and the lambda's result travels back as std::any to be cast to the caller's
 * type.
 */
#include "engine/sdk/native.h"

#include <string>

#include "engine/sdk/permission.h"
#include "engine/sdk/share.h"

namespace qv::sdk {
namespace {
using Args = std::vector<std::string>;

const std::vector<NativeClass::MethodEntry> kPermissionMethods = {
    {"hasPermission", 1, [](const Args& a) -> std::any { return permission::HasPermission(a[0]); }},
    {"isPermissionDeniedForever", 1,
     [](const Args& a) -> std::any { return permission::IsPermissionDeniedForever(a[0]); }},
    {"requestPermission", 1,
     [](const Args& a) -> std::any {
         permission::RequestPermission(a[0]);
         // An empty any stands for no result: the default void CallStatic ignores it, while asking
         // for a type fails the cast and throws.
         return {};
     }},
};

const std::vector<NativeClass::MethodEntry> kShareMethods = {
    {"shareImage", 3,
     [](const Args& a) -> std::any {
         share::ShareImage(a[0], a[1], a[2]);
         return {};
     }},
};

const std::vector<NativeClass::MethodEntry>* Lookup(std::string_view className) {
    if (className == permission::kClassName) return &kPermissionMethods;
    if (className == share::kClassName) return &kShareMethods;
    return nullptr;
}
}  // namespace

NativeClass::NativeClass(std::string className) : className_(std::move(className)) {
    methods_ = Lookup(className_);
    if (!methods_) throw NativeError("class not found: " + className_);
}

std::any NativeClass::Invoke(std::string_view method, std::vector<std::string> args) const {
    for (const MethodEntry& m : *methods_) {
        if (method != m.name) continue;
        // The lambdas index their arguments unchecked, up to a[2], so the count must match before
        // one runs.
        if (args.size() != m.arity)
            throw NativeError(className_ + "." + std::string(method) + ": takes " + std::to_string(m.arity) +
                              " arguments, got " + std::to_string(args.size()));
        return m.fn(args);
    }
    throw NativeError("no static method " + className_ + "." + std::string(method));
}

}  // namespace qv::sdk
