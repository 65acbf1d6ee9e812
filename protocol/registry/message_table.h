// Registers the entries of a namespace's message table (QUORIN_LOGIN_MESSAGES and the like, next
// to each namespace's id enumeration) with the registry. An entry is X(kind, name, value,
// classes...):
//
//   NONE         an id that carries no message of its own
//   PAIR         request Req<name> and response Res<name> on the id
//   PUSH         push class <name> from the server
//   PAIR_AS      Req, Res: request and response classes not named after the id
//   PUSH_AS      Class: a push class not named after the id
//   REQUEST_AS   Class: a request whose answer, if any, comes on another id
//   RESPONSE_AS  Class: a response arriving on an id of its own
//
// Use inside a function with `registry` (Protocol::Registry&) and `c` (Protocol::Connection) in
// scope, and the namespace's classes visible:  QUORIN_LOGIN_MESSAGES(QUORIN_REGISTER_MESSAGE)
#pragma once

#define QUORIN_REGISTER_MESSAGE(kind, name, value, ...) \
  QUORIN_REGISTER_##kind(name, value __VA_OPT__(, ) __VA_ARGS__)

#define QUORIN_REGISTER_NONE(name, value)
#define QUORIN_REGISTER_PAIR(name, value) registry.Message<Req##name, Res##name>(c, value);
#define QUORIN_REGISTER_PUSH(name, value) registry.Push<name>(c, value);
#define QUORIN_REGISTER_PAIR_AS(name, value, Req, Res) registry.Message<Req, Res>(c, value);
#define QUORIN_REGISTER_PUSH_AS(name, value, Class) registry.Push<Class>(c, value);
#define QUORIN_REGISTER_REQUEST_AS(name, value, Class) registry.Request<Class>(c, value);
#define QUORIN_REGISTER_RESPONSE_AS(name, value, Class) registry.Response<Class>(c, value);
