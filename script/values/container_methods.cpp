/*
 * Describes the script methods of the four container kinds as table entries that pair a signature
 * with a body. Signatures are written with placeholders for element types, and these are filled in
 * from the actual container type each time a call is type-tested. A builder collects the entries,
 * BuildMethods lists them per container, and MethodTable keeps the finished table. Type tests
 * enter through GetContainerMethodSignature and calls through CallContainerMethod, both over the
 * same table; the bodies rely on that test for the number and kinds of their arguments.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "foundation/exception.h"
#include "script/values/builtin_table.h"
#include "script/values/command_value.h"
#include "script/values/script_containers.h"
#include "script/values/script_errors.h"

// The script methods of vectors, lists, sets and maps, one table per kind, built on first use.
namespace kvq {

namespace {

constexpr int kContainerMethodsFile = 20668;
// Fixed report lines of this file.
constexpr int kLineMissingKey = 1;

using Arguments = std::vector<CVariant>;

// A parameter or the result of a method: a fixed kind, or one of the container type's element
// types (E of vectors, lists and sets; K and V of maps).
struct MethodType {
  // Read only when element is negative; the placeholder constants leave it at kKindNone.
  int32_t kind;
  int element;  // -1 for a fixed kind
};

constexpr MethodType kIntType{kKindInt, -1};
constexpr MethodType kBoolType{kKindBool, -1};
constexpr MethodType kVoidType{kKindVoid, -1};
constexpr MethodType kElementType{kKindNone, 0};
// Has the same contents as kElementType, since the key is a map's first element type; the two
// names keep the signatures readable.
constexpr MethodType kKeyType{kKindNone, 0};
constexpr MethodType kValueType{kKindNone, 1};

// A container type without the element type asked for cannot have its methods tested.
CScriptType Resolve(const MethodType& type, const CScriptType* containerType) {
  if (type.element < 0) return CScriptType(type.kind);
  // Element positions count from 0, so a container type with one element type satisfies kKeyType
  // (1 > 0) but not kValueType, for which 1 <= 1 throws.
  if (!containerType || containerType->GetElementCount() <= type.element) throw CException_Operate();
  CScriptType resolved = containerType->GetElement(type.element);
  // Arguments and results are passed as values, so whether the container's element could be
  // assigned to must not show in the signature.
  resolved.SetLValue(false);
  return resolved;
}

template <typename Container>
class CContainerMethod final : public CBodyBuiltin<Container> {
 public:
  using Body = typename CBodyBuiltin<Container>::Body;

  CContainerMethod(std::vector<MethodType> parameters, MethodType result, bool sideEffect, Body body)
      : CBodyBuiltin<Container>(sideEffect, std::move(body)), m_parameters(std::move(parameters)), m_result(result) {}

  // The expected types are worked out anew for each call, because one table entry serves every
  // element type: push_back expects an int on a vector of ints and a string on a vector of
  // strings.
  CScriptType GetResultType(const std::vector<CScriptType>& argumentTypes,
                            const CScriptType* containerType) const override {
    std::vector<CScriptType> expected;
    expected.reserve(m_parameters.size());
    for (const MethodType& parameter : m_parameters) expected.push_back(Resolve(parameter, containerType));
    // Arguments are tested before the result type is resolved, so a wrong call fails here even for
    // methods that give void.
    CheckMethodArguments(argumentTypes, expected);
    return Resolve(m_result, containerType);
  }

 private:
  std::vector<MethodType> m_parameters;
  MethodType m_result;
};

template <typename Container>
class CMethodTableBuilder {
 public:
  using Body = typename CContainerMethod<Container>::Body;

  // A method that reads the container and gives a value.
  CMethodTableBuilder& Query(const char* name, std::vector<MethodType> parameters, MethodType result, Body body) {
    m_table.Add(name,
                std::make_unique<CContainerMethod<Container>>(std::move(parameters), result, false, std::move(body)));
    return *this;
  }
  // A method that changes the container and gives void.
  CMethodTableBuilder& Change(const char* name, std::vector<MethodType> parameters,
                              std::function<void(Container&, const Arguments&)> change) {
    // The wrapper owns the change function and supplies the void result that the common body
    // signature needs. If the change throws, the result has not been written.
    Body body = [change = std::move(change)](CVariant& result, Container& container, const Arguments& arguments) {
      change(container, arguments);
      result = MakeVoidVariant();
    };
    m_table.Add(name,
                std::make_unique<CContainerMethod<Container>>(std::move(parameters), kVoidType, true, std::move(body)));
    return *this;
  }
  // size and clear, which every kind has.
  CMethodTableBuilder& Common() {
    Query("size", {}, kIntType, [](CVariant& r, Container& c, const Arguments&) { r.SetInt(c.GetCount()); });
    // Change gives back the builder, so Common can stand at the head of a chain.
    return Change("clear", {}, [](Container& c, const Arguments&) { c.Clear(); });
  }
  // Moves the table out, so this has to be the last call on a builder.
  CBuiltinTable<Container> Build() { return std::move(m_table); }

 private:
  CBuiltinTable<Container> m_table;
};

// A copy of an element, or CException_Operate when the position holds none.
void SetCopy(CVariant& result, const CVariant* element) {
  // The null test turns a position outside the container into a script failure instead of a read
  // through null.
  if (!element) throw CException_Operate();
  result = CVariant(*element);
}

// The counterpart of SetCopy for map entries: it gives the whole entry, from which the caller
// copies the key or the value.
template <typename Entry>
const Entry& EntryAt(const Entry* entry) {
  if (!entry) throw CException_Operate();
  return *entry;
}

// The unused type_identity parameter only selects the overload, so MethodTable can ask for a
// container's methods without creating a container.
CBuiltinTable<CScriptVector> BuildMethods(std::type_identity<CScriptVector>) {
  return CMethodTableBuilder<CScriptVector>()
      .Common()
      .Change("resize", {kIntType},
              [](CScriptVector& v, const Arguments& a) {
                // A size memory cannot hold fails as the method's other refusals do.
                if (a[0].GetInt() < 0 || !v.Resize(a[0].GetInt())) throw CException_Operate();
              })
      .Change("push_back", {kElementType},
              [](CScriptVector& v, const Arguments& a) {
                v.Append(a[0]);
              })
      .Build();
}

// "front" and "back" are position reads: with three items they ask for 0 and 2. On an empty list
// "back" asks for position -1 and depends on ItemAt giving null there, which SetCopy then refuses.
// The names are the spelling that scripts must use, "erace" included, so changing one breaks the
// scripts that call it.
CBuiltinTable<CScriptList> BuildMethods(std::type_identity<CScriptList>) {
  return CMethodTableBuilder<CScriptList>()
      .Common()
      .Change("push_front", {kElementType},
              [](CScriptList& l, const Arguments& a) {
                l.Prepend(a[0]);
              })
      .Change("push_back", {kElementType},
              [](CScriptList& l, const Arguments& a) {
                l.Append(a[0]);
              })
      .Change("pop_front", {}, [](CScriptList& l, const Arguments&) { l.RemoveFirst(); })
      .Change("pop_back", {}, [](CScriptList& l, const Arguments&) { l.RemoveLast(); })
      .Query("at", {kIntType}, kElementType,
             [](CVariant& r, CScriptList& l, const Arguments& a) { SetCopy(r, l.ItemAt(a[0].GetInt())); })
      .Query("front", {}, kElementType, [](CVariant& r, CScriptList& l, const Arguments&) { SetCopy(r, l.ItemAt(0)); })
      .Query("back", {}, kElementType,
             [](CVariant& r, CScriptList& l, const Arguments&) { SetCopy(r, l.ItemAt(l.GetCount() - 1)); })
      .Change("erace", {kIntType}, [](CScriptList& l, const Arguments& a) { l.EraseAt(a[0].GetInt()); })
      .Build();
}

// "at" and "erace" take a position in the set, while "insert" and "IsExist" take an element; for a
// set of ints both are ints, and the type test cannot tell a mix-up.
CBuiltinTable<CScriptSet> BuildMethods(std::type_identity<CScriptSet>) {
  return CMethodTableBuilder<CScriptSet>()
      .Common()
      .Change("insert", {kElementType},
              [](CScriptSet& s, const Arguments& a) {
                s.Insert(a[0]);
              })
      .Query("at", {kIntType}, kElementType,
             [](CVariant& r, CScriptSet& s, const Arguments& a) { SetCopy(r, s.ItemAt(a[0].GetInt())); })
      .Change("erace", {kIntType}, [](CScriptSet& s, const Arguments& a) { s.EraseAt(a[0].GetInt()); })
      .Query("IsExist", {kElementType}, kBoolType,
             [](CVariant& r, CScriptSet& s, const Arguments& a) { r.SetBool(s.Contains(a[0])); })
      .Build();
}

// "at", "erace" and "IsExist" go by key, while "key" and "value" go by position, so a script can
// walk a map by counting from 0 to size - 1.
CBuiltinTable<CScriptMap> BuildMethods(std::type_identity<CScriptMap>) {
  return CMethodTableBuilder<CScriptMap>()
      .Common()
      .Change("insert", {kKeyType, kValueType},
              [](CScriptMap& m, const Arguments& a) {
                m.Insert(a[0], a[1]);
              })
      .Query("at", {kKeyType}, kValueType,
             [](CVariant& r, CScriptMap& m, const Arguments& a) {
               const CVariant* value = m.Find(a[0]);
               // A missing key is reported as an internal error, unlike a bad position in "key" or
               // "value", which throws CException_Operate; scripts can ask IsExist first.
               if (!value) RaiseScriptInternalError(kContainerMethodsFile, kLineMissingKey);
               r = CVariant(*value);
             })
      .Query(
          "key", {kIntType}, kKeyType,
          [](CVariant& r, CScriptMap& m, const Arguments& a) { r = CVariant(EntryAt(m.ItemAt(a[0].GetInt())).first); })
      .Query(
          "value", {kIntType}, kValueType,
          [](CVariant& r, CScriptMap& m, const Arguments& a) { r = CVariant(EntryAt(m.ItemAt(a[0].GetInt())).second); })
      .Change("erace", {kKeyType}, [](CScriptMap& m, const Arguments& a) { m.Erase(a[0]); })
      .Query("IsExist", {kKeyType}, kBoolType,
             [](CVariant& r, CScriptMap& m, const Arguments& a) { r.SetBool(m.Find(a[0]) != nullptr); })
      .Build();
}

// Built on first use and kept until the program ends.
template <typename Container>
const CBuiltinTable<Container>& MethodTable() {
  // Each container type instantiates its own function and so its own static table. C++ runs the
  // initialization once, even if two threads arrive together.
  static const CBuiltinTable<Container> table = BuildMethods(std::type_identity<Container>());
  return table;
}

}  // namespace

template <typename Container>
CScriptType GetContainerMethodSignature(const std::string& method, const std::vector<CScriptType>& argumentTypes,
                                        const CScriptType& containerType) {
  // The container type is passed along because the placeholders are resolved against it.
  return MethodTable<Container>().GetSignature(method, argumentTypes, &containerType);
}

template <typename Container>
void CallContainerMethod(Container& container, CVariant& result, const CFunctionCall& call) {
  MethodTable<Container>().Call(result, container, call);
}

// The template bodies are in this file alone, so other files can link only against the instances
// made here; a new container kind needs a line below as well as a BuildMethods overload.
#define KVQ_CONTAINER_METHODS(Container)                                                                           \
  template CScriptType GetContainerMethodSignature<Container>(const std::string&, const std::vector<CScriptType>&, \
                                                              const CScriptType&);                                 \
  template void CallContainerMethod<Container>(Container&, CVariant&, const CFunctionCall&);

KVQ_CONTAINER_METHODS(CScriptVector)
KVQ_CONTAINER_METHODS(CScriptList)
KVQ_CONTAINER_METHODS(CScriptSet)
KVQ_CONTAINER_METHODS(CScriptMap)

#undef KVQ_CONTAINER_METHODS

}  // namespace kvq
