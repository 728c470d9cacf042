#pragma once
// A value of a message that also follows the display language: its texts are resolved again when the language
// changes, without a new message.
#include "framework/loca.h"
#include "framework/one_field_view.h"
#include "model/vars/inbox.h"

/// As TOLVA_VIEW over a message read from "_message", with the language as a second source.
#define TOLVA_MESSAGE_TEXT_VIEW(Class, Base, ...)                                                                  \
  namespace getters {                                                                                              \
  inline auto Class(const ::tolva::model::MessageData& r) { return (__VA_ARGS__); }                                \
  }                                                                                                                \
  class Class : public ::tolva::FieldOf<Base, ::tolva::MessageDataReference, &getters::Class> {                    \
   public:                                                                                                         \
    void Describe(::tolva::Fields& f) override { f("_message", this->source); }                                    \
                                                                                                                   \
   protected:                                                                                                      \
    ::tolva::Sources EventSources() override { return {this->source, &::tolva::LocaChangedVariable::Instance()}; } \
  };                                                                                                               \
  inline const bool tolva_view_##Class = ::tolva::detail::RegisterView<Class>(#Class)
