// The SDK's chief header: everything a module needs to declare script types, functions and
// procedures and to talk to the host.
//
//   #include "zarnelMacros.h"
//
//   namespace Mine {
//   std::string Hello(Zarnel::IContext* context) { return "hello"; }
//   }
//   ZARNEL_FUNCTION(0, "Mine.Hello", Mine, Hello);
//
// declares " FUNCTION STRING Mine.Hello () : zarnel_module_Hello" in the definition text and
// exports zarnel_module_Hello, which converts the call's arguments and runs Mine::Hello.
#ifndef HORALUNE_SDK_ZARNELMACROS_H_
#define HORALUNE_SDK_ZARNELMACROS_H_

#include "zarnel/custom_type.h"
#include "zarnel/definition.h"
#include "zarnel/host_interfaces.h"
#include "zarnel/marshalling.h"
#include "zarnel/object.h"

#endif  // HORALUNE_SDK_ZARNELMACROS_H_
