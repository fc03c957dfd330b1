#pragma once
// Native plugin classes, reached through static calls by class name, as the game reaches
// the phone's Java plugins:
//
//   sdk::NativeClass plugin("com.quorvane.permission");
//   bool ok = plugin.CallStatic<bool>("hasPermission", "android.permission.CAMERA");
//   plugin.CallStatic("requestPermission", "android.permission.CAMERA");
//
// Known classes: permission::kClassName and share::kClassName. Every argument is passed
// as a string. Creating a handle on an unknown class, calling an unknown method, passing
// the wrong number of arguments or asking for the wrong result type throws NativeError;
// an error raised by the plugin itself (a bad picture to share) travels the same way.
#include <any>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

namespace qv::sdk {

class NativeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NativeClass {
public:
    // Throws NativeError when no plugin has that class name.
    explicit NativeClass(std::string className);

    template <class R = void, class... Args>
    R CallStatic(std::string_view method, const Args&... args) const {
        std::any result = Invoke(method, {std::string(args)...});
        if constexpr (std::is_void_v<R>) {
            return;
        } else {
            if (const R* r = std::any_cast<R>(&result)) return *r;
            throw NativeError(className_ + "." + std::string(method) + ": unexpected result type");
        }
    }
    const std::string& className() const { return className_; }

    // The plugin's method (internal).
    using Method = std::any (*)(const std::vector<std::string>& args);
    struct MethodEntry {
        const char* name;
        size_t arity;
        Method fn;
    };

private:
    std::any Invoke(std::string_view method, std::vector<std::string> args) const;
    std::string className_;
    const std::vector<MethodEntry>* methods_ = nullptr;
};

}  // namespace qv::sdk
