#pragma once
// Runtime-permission plugin stand-in, reached as the native class kClassName
// (sdk::NativeClass) with the methods "hasPermission"(name) -> bool,
// "isPermissionDeniedForever"(name) -> bool and "requestPermission"(name).
//
// A request returns at once; the answer arrives next frame as a message with the
// permission's name (a std::string) on the active scene object named "NativeActivity":
// "_OnPermissionGranted", "_OnPermissionDeniedOnce" or "_OnPermissionDeniedForever".
// With no such object the answer is lost (and logged), as on the phone.
//
// Until the driver says otherwise, nothing is granted and every request is granted by
// the player (the permission is held from then on). The driver's `permission granted`,
// `denied-once` or `denied-forever` sets the state of every permission and the answer to
// every later request. Grants belong to the device and survive relaunches.
#include <optional>
#include <string>

namespace qv::sdk::permission {

inline constexpr const char* kClassName = "com.quorvane.permission";
inline constexpr const char* kReceiverObject = "NativeActivity";

bool HasPermission(const std::string& name);
bool IsPermissionDeniedForever(const std::string& name);
void RequestPermission(const std::string& name);

enum class Answer { Granted, DeniedOnce, DeniedForever };
// Driver: the state and answer from now on.
void SetAnswer(Answer a);
// A fresh device: no grants, no driver setting (tools and tests; a relaunch keeps both).
void ResetDevice();

}  // namespace qv::sdk::permission
