/*
 * Type-tests, evaluates and prints expression trees. ResultType has to run over a tree before
 * Evaluate: besides giving the type it stores variable slots, resolved functions and the marks for
 * int shortcuts in the nodes, and evaluation relies on them. Evaluate passes a CEvalResult
 * upwards, which is an owned value, a pointer to a constant, or a path to a place in a variable;
 * assignments, increments and method calls write through such a path. Refusals are exceptions,
 * while a value without a type ends an evaluation quietly with an empty result. Suitable int trees
 * can also be translated into CIntCode.
 */
#include "script/values/expr_node.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "foundation/exception.h"
#include "platform/stack_room.h"
#include "script/values/command_value.h"
#include "script/values/function_call.h"
#include "script/values/int_code.h"
#include "script/values/name_scope.h"
#include "script/values/script_containers.h"
#include "script/values/script_method_target.h"
#include "script/values/value_operators.h"
#include "script/values/variable_table.h"

namespace kvq {

namespace {

// Trees are as deep as operator and postfix chains are long and as the text nests, and every walk
// of a tree recurses down them. Where the stack runs low a walk goes on on a fresh piece of stack; where no
// more can be had, it fails as a tree does.
constexpr size_t kTreeStackRoom = size_t{64} << 10;

bool HasTreeRoom() { return HasStackRoom(kTreeStackRoom); }

// Runs the walk on another piece of stack and hands its result back. An empty answer means that no
// stack could be had, and it becomes the same exception as any other refusal, so callers need no
// separate case for it.
template <typename Walk>
auto OnFreshStack(Walk walk) -> decltype(walk()) {
  auto result = ResultWithStackRoom(kTreeStackRoom, walk);
  if (!result) throw CException_Operate();
  return std::move(*result);
}

// A node built without one of its children fails its type test and its evaluation.
const CExprNode& Child(const ExprNodePtr& node) {
  if (!node) throw CException_Operate();
  return *node;
}

bool AllPresent(std::initializer_list<const ExprNodePtr*> children) {
  return std::all_of(children.begin(), children.end(), [](const ExprNodePtr* child) { return *child != nullptr; });
}

// The children's texts joined by ","; false when a child is missing.
bool JoinTexts(const ExprNodeList& nodes, std::string& text) {
  // On false the text may already hold some of the children, so callers throw it away and give the
  // empty text.
  const char* separator = "";
  for (const ExprNodePtr& node : nodes) {
    if (!node) return false;
    text += separator + node->ToText();
    separator = ",";
  }
  return true;
}

// "(" texts ")" after a head such as a function name; the empty text when a child is missing.
std::string CallText(std::string head, const ExprNodeList& arguments) {
  head += "(";
  if (!JoinTexts(arguments, head)) return "";
  return head + ")";
}

std::vector<CScriptType> ArgumentTypes(const ExprNodeList& arguments, CNameScope& scope) {
  std::vector<CScriptType> types;
  types.reserve(arguments.size());
  // This loop does more than collect types: testing an argument also resolves the names inside it,
  // without which it could not be evaluated later.
  for (const ExprNodePtr& argument : arguments) types.push_back(Child(argument).ResultType(scope));
  return types;
}

// Fills the call's argument values in order; false at the first value without a type, which
// ends the evaluation quietly with an empty value.
bool CollectArguments(const ExprNodeList& arguments, CNameScope& scope, CFunctionCall& call) {
  call.arguments.reserve(arguments.size());
  for (const ExprNodePtr& argument : arguments) {
    CEvalResult result = Child(argument).Evaluate(scope);
    if (result.GetValue().GetKind() == kKindNone) return false;
    // Each value is taken before the next argument runs, so later side effects do not reach it:
    // with $i at 1, f($i, ++$i) receives 1 and 2.
    call.arguments.push_back(result.TakeValue());
  }
  return true;
}

// A missing child counts as having no side effects here but as not constant in AllConstant, so
// neither test needs a complete tree.
bool AnySideEffects(const ExprNodeList& nodes, CNameScope& scope) {
  return std::any_of(nodes.begin(), nodes.end(),
                     [&scope](const ExprNodePtr& node) { return node && node->HasSideEffects(scope); });
}

bool AllConstant(const ExprNodeList& nodes) {
  return std::all_of(nodes.begin(), nodes.end(), [](const ExprNodePtr& node) { return node && node->IsConstant(); });
}

bool IsSideEffecting(const ExprNodePtr& node, CNameScope& scope) { return node && node->HasSideEffects(scope); }
bool IsConstantNode(const ExprNodePtr& node) { return node && node->IsConstant(); }

// Works on its own copy of the type, so the declaration it came from keeps its flag.
CScriptType Assignable(CScriptType type) {
  type.SetLValue(true);
  return type;
}

// An int 0, or a float or percent equal to 0.0.
bool IsZeroDivisor(const CVariant& value) {
  switch (value.GetKind()) {
    case kKindInt: return value.GetInt() == 0;
    case kKindFloat:
    // The comparison also holds for -0.0. Values of other kinds are not zero divisors; whether
    // they can be divided by is left to the operator.
    case kKindPercent: return value.GetDouble() == 0.0;
    default: return false;
  }
}

const CStructDeclaration& FindStructOrRefuse(CNameScope& scope, const std::string& className) {
  const CStructDeclaration* members = scope.FindStruct(className);
  if (!members) throw CException_Operate();
  return *members;
}

// The declaration of a struct member, as the struct's member table declares it.
const CVariable& MemberDeclaration(CNameScope& scope, const CScriptType& structType, const std::string& member) {
  const CVariable* declaration = FindStructOrRefuse(scope, structType.GetClassName()).GetDeclarations().Find(member);
  if (!declaration) throw CException_Operate();
  return *declaration;
}

CScriptType ContainerMethodType(const CScriptType& objectType, const std::string& method,
                                const std::vector<CScriptType>& argumentTypes) {
  switch (objectType.GetKind()) {
    case kKindVector: return CScriptVector::GetMethodSignature(method, argumentTypes, objectType);
    case kKindList: return CScriptList::GetMethodSignature(method, argumentTypes, objectType);
    case kKindSet: return CScriptSet::GetMethodSignature(method, argumentTypes, objectType);
    // Whatever is not a vector, list or set is treated as a map here, so callers have to make sure
    // of a container kind first, as CMethodCallNode does with IsContainerKind.
    default: return CScriptMap::GetMethodSignature(method, argumentTypes, objectType);
  }
}

// One table per operator family, indexed by code - 1: the spelling that the
// parser reads and the text form writes, beside what the operator does.
struct BinaryOperator {
  const char* text;
  CVariant (*apply)(const CVariant&, const CVariant&);
};
// The order of the entries must follow the operator codes: code 4 reads index 3, which is "/". An
// entry inserted in the middle would shift the meaning of all the codes after it, for evaluation
// and printing alike.
constexpr BinaryOperator kBinaryOperators[] = {
    {"+", OperatorAdd},           {"-", OperatorSubtract},       {"*", OperatorMultiply}, {"/", OperatorDivide},
    {"==", OperatorEqual},        {"!=", OperatorNotEqual},      {">", OperatorGreater},  {"<", OperatorLess},
    {">=", OperatorGreaterEqual}, {"<=", OperatorLessEqual},     {"||", OperatorOr},      {"&&", OperatorAnd},
};

struct AssignOperator {
  const char* text;
  CVariant (*apply)(const CScriptType&, CVariant&, const CVariant&);
  // For a statement that drops the value; the plain assignment takes its value over instead.
  void (*store)(const CScriptType&, CVariant&, const CVariant&);
};
// The null in the first entry is a mark that EvaluateForEffect tests: plain assignment has no
// store function and goes through StoreAssign.
constexpr AssignOperator kAssignOperators[] = {
    {"=", OperatorAssign, nullptr},
    {"+=", OperatorAddAssign, StoreAddAssign},
    {"-=", OperatorSubtractAssign, StoreSubtractAssign},
    {"*=", OperatorMultiplyAssign, StoreMultiplyAssign},
    {"/=", OperatorDivideAssign, StoreDivideAssign},
};

struct UnaryOperator {
  const char* text;
  CVariant (*apply)(const CVariant&);
};
constexpr UnaryOperator kUnaryOperators[] = {{"+", OperatorPlus}, {"-", OperatorMinus}, {"!", OperatorNot}};

// The first two stand before their operand, the last two after it.
struct IncrementOperator {
  const char* text;
  CVariant (*apply)(const CScriptType&, CVariant&);
};
// Texts repeat because the spelling is the same on both sides of an operand; only the code tells
// ++ before from ++ after.
constexpr IncrementOperator kIncrementOperators[] = {
    {"++", OperatorPreIncrement},
    {"--", OperatorPreDecrement},
    {"++", OperatorPostIncrement},
    {"--", OperatorPostDecrement},
};

// The entry of a code; null for a code outside the table.
template <typename Entry, size_t N>
const Entry* FindOperator(const Entry (&table)[N], int32_t code) {
  // Codes count from 1, so 0 is as invalid as a negative number. For a table of 12 entries, codes
  // 1 to 12 give indexes 0 to 11 and 13 gives null.
  return code >= 1 && static_cast<size_t>(code) <= N ? &table[code - 1] : nullptr;
}

template <typename Entry, size_t N>
const char* OperatorText(const Entry (&table)[N], int32_t code) {
  const Entry* entry = FindOperator(table, code);
  return entry ? entry->text : "";
}

}  // namespace

const char* BinaryOperatorText(BinaryCode code) { return OperatorText(kBinaryOperators, code); }
const char* AssignOperatorText(AssignCode code) { return OperatorText(kAssignOperators, code); }
const char* UnaryOperatorText(UnaryCode code) { return OperatorText(kUnaryOperators, code); }
const char* IncrementOperatorText(IncrementCode code) { return OperatorText(kIncrementOperators, code); }

// ---- CEvalResult ----

CEvalResult CEvalResult::Reference(CVariant& variableValue, const CScriptType& declaredType) {
  // Only addresses are stored, so the variable and its declared type must outlive the result. In
  // exchange nothing is copied, and a caller can write to the variable itself.
  CEvalResult result;
  result.m_base = &variableValue;
  result.m_declaredType = &declaredType;
  return result;
}

// Points at the value inside the constant's node, so a long string or large vector is not copied
// each time it is evaluated; the tree has to outlive the result.
CEvalResult CEvalResult::Constant(const CVariant& value) {
  CEvalResult result;
  result.m_constant = &value;
  return result;
}

const CVariant& CEvalResult::GetValue() const {
  static const CVariant kEmpty;
  // At most one source is expected to be set, and a default result has none. It then gives a
  // shared empty value, whose missing type is how callers notice that an evaluation ended quietly.
  if (IsReference()) return GetReference();
  if (m_value) return *m_value;
  return m_constant ? *m_constant : kEmpty;
}

const CScriptType& CEvalResult::GetDeclaredType() const {
  static const CScriptType kNoType;
  return m_declaredType ? *m_declaredType : kNoType;
}

// Walks the path from the base variable each time instead of keeping a pointer to the final place.
// For $v[2].x it starts at $v, takes item 2, then member x. If $v has been resized since the path
// was built, the walk finds the item's new place, or throws when it is gone, where a kept pointer
// would dangle.
CVariant& CEvalResult::GetReference() const {
  CVariant* storage = m_base;
  if (!storage) throw CException_Operate();
  for (size_t i = 0; i < m_stepCount; ++i) {
    const Step& step = StepAt(i);
    if (step.member) {
      // The kind is tested at each step because the value held now may differ from the one seen
      // when the step was added.
      if (storage->GetKind() != kKindStruct) throw CException_Operate();
      CVariable* member = storage->GetMembers().Find(*step.member);
      if (!member) throw CException_Operate();
      storage = &member->GetValue();
    } else {
      if (storage->GetKind() != kKindVector) throw CException_Operate();
      storage = storage->GetVector().GetItem(step.index);
      if (!storage) throw CException_Operate();
    }
  }
  return *storage;
}

// Moves only what the result owns; variables and constants are copied, since moving would empty
// them. An owned value is gone afterwards, so this should be the last use of the result.
CVariant CEvalResult::TakeValue() { return m_value ? std::move(*m_value) : CVariant(GetValue()); }

void CEvalResult::AddStep(const Step& step, const CScriptType& declaredType) {
  // A path needs a variable to start from; an owned value or a constant has no place that could be
  // assigned to.
  if (!IsReference()) throw CException_Operate();
  // The first kInlineSteps steps sit inside the object, so short paths need no heap memory; the
  // step with number kInlineSteps becomes the first one in m_moreSteps. StepAt has to follow the
  // same split.
  if (m_stepCount < kInlineSteps) {
    m_steps[m_stepCount] = step;
  } else {
    m_moreSteps.push_back(step);
  }
  ++m_stepCount;
  // The declared type moves along with the path: after an index step into a vector of ints it is
  // int, and this is the type that assignments are given.
  m_declaredType = &declaredType;
}

void CEvalResult::AddIndexStep(int32_t index, const CScriptType& elementType) {
  // A null member name marks the step as an index, which is how GetReference tells the two forms
  // apart.
  AddStep({nullptr, index}, elementType);
}

void CEvalResult::AddMemberStep(const std::string& member, const CScriptType& memberType) {
  // Keeps the address of the name and not a copy, so it must be a string that outlives the result,
  // such as a member name held by a node.
  AddStep({&member, 0}, memberType);
}

// ---- ints and bools without a value object ----

int32_t CExprNode::EvaluateInt(CNameScope& scope) const {
  // The general route for nodes without an int shortcut: evaluate fully, then insist on an int.
  // Floats are refused, not rounded.
  const CEvalResult result = Evaluate(scope);
  if (result.GetValue().GetKind() != kKindInt) throw CException_Variant();
  return result.GetValue().GetInt();
}

bool CExprNode::EvaluateBool(CNameScope& scope) const {
  const CEvalResult result = Evaluate(scope);
  if (result.GetValue().GetKind() != kKindBool) throw CException_Variant();
  return result.GetValue().GetBool();
}

// Runs an expression whose value is dropped. False means that it ended quietly without a typed
// value; the int and bool routes give true because they either deliver a value or throw.
bool CExprNode::EvaluateForEffect(CNameScope& scope) const {
  if (GivesInt()) {
    EvaluateInt(scope);
    return true;
  }
  if (GivesBool()) {
    EvaluateBool(scope);
    return true;
  }
  return Evaluate(scope).GetValue().GetKind() != kKindNone;
}

// ---- constants and variables ----

std::string CConstantNode::ToText() const { return m_value.ToText(); }

CScriptType CConstantNode::ResultType(CNameScope&) const { return m_value.GetType(); }

CEvalResult CConstantNode::Evaluate(CNameScope&) const { return CEvalResult::Constant(m_value); }

CScriptType CVariableNode::ResultType(CNameScope& scope) const {
  // Fills m_slot as well as finding the variable. Reach uses that slot without looking at the name
  // again, which is why a tree is type-tested first.
  const CVariable* variable = scope.ResolveVariable(m_name, m_slot);
  if (!variable) ThrowWithReason<CException_Operate>("\"$" + m_name + "\" is not declared");
  // Remembered for the shortcuts: parents ask for it through GivesInt, and AppendIntCode reads it
  // directly.
  m_int = variable->GetType().Is(kKindInt);
  return Assignable(variable->GetType());
}

CVariable& CVariableNode::Reach(CNameScope& scope) const {
  // The slot is looked up in the scope of this evaluation, so one tree can serve several runs,
  // each with its own variables.
  CVariable* variable = scope.GetSlotVariable(m_slot);
  if (!variable) throw CException_Operate();
  return *variable;
}

// Gives the place and not a copy of the value, which is what lets a parent assign to it, index it
// or call a method on it.
CEvalResult CVariableNode::Evaluate(CNameScope& scope) const {
  CVariable& variable = Reach(scope);
  return CEvalResult::Reference(variable.GetValue(), variable.GetType());
}

int32_t CVariableNode::EvaluateInt(CNameScope& scope) const {
  const CVariant& value = Reach(scope).GetValue();
  // What the value operators say of an operand that is not the declared int.
  if (value.GetKind() != kKindInt) throw CException_Variant();
  return value.GetInt();
}

// False tells the caller that the node has no int code form. Constants need no instruction; they
// become an operand directly.
bool CConstantNode::AppendIntCode(CIntCode&, CIntOperand& value, bool) const {
  if (!GivesInt()) return false;
  value = CIntOperand::Constant(m_value.GetInt());
  return true;
}

bool CVariableNode::AppendIntCode(CIntCode&, CIntOperand& value, bool) const {
  // Only local variables can be named by an index in the code, so an int variable in any other
  // place is refused even though it evaluates well as a tree.
  if (!m_int || m_slot.place != CVariableSlot::kLocal) return false;
  value = CIntOperand::Local(m_slot.index);
  return true;
}

void ReleaseChildren(ExprNodeList& nodes) noexcept {
  for (ExprNodePtr& node : nodes) ReleaseFlat(node);
}

// ---- object "[" index "]" ----

std::string CIndexNode::ToText() const {
  // The guard comes before any other work, so when the walk starts again on fresh stack, through
  // the same method, nothing has been done twice. The other recursive walks below open in the same
  // way.
  if (!HasTreeRoom()) return OnFreshStack([&] { return ToText(); });
  if (!AllPresent({&m_object, &m_index})) return "";
  return m_object->ToText() + "[" + m_index->ToText() + "]";
}

CScriptType CIndexNode::ResultType(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ResultType(scope); });
  if (!Child(m_index).ResultType(scope).Is(kKindInt)) throw CException_Operate();
  const CScriptType object = Child(m_object).ResultType(scope);
  if (object.GetKind() != kKindVector || object.GetElementCount() < 1) throw CException_Operate();
  CScriptType element = object.GetElement(0);
  // An element can be assigned to exactly when its vector can.
  element.SetLValue(object.IsLValue());
  return element;
}

bool CIndexNode::HasSideEffects(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return HasSideEffects(scope); });
  return IsSideEffecting(m_object, scope) || IsSideEffecting(m_index, scope);
}

// The index runs before the object: in $v[f()], f is called first, and the lookup then sees $v as
// f left it.
CEvalResult CIndexNode::Evaluate(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return Evaluate(scope); });
  const CEvalResult index = Child(m_index).Evaluate(scope);
  if (index.GetValue().GetKind() != kKindInt) throw CException_Operate();
  // The number is copied out now because the index may be a reference to a variable, which
  // evaluating the object could still change.
  const int32_t position = index.GetValue().GetInt();
  CEvalResult object = Child(m_object).Evaluate(scope);
  const CVariant& vector = object.GetValue();
  if (vector.GetKind() != kKindVector) throw CException_Operate();
  const CVariant* element = vector.GetVector().GetItem(position);
  // The position is tested here even though GetReference walks the path again, so a bad index
  // fails at once and not at some later use.
  if (!element) throw CException_Operate();
  // A vector that is not in a variable lives only as long as its result, so the element is given
  // as a value of its own and cannot be assigned to.
  if (!object.IsReference()) return CEvalResult(*element);
  const CScriptType& declared = object.GetDeclaredType();
  if (declared.GetKind() != kKindVector || declared.GetElementCount() < 1) throw CException_Operate();
  object.AddIndexStep(position, declared.GetElement(0));
  return object;
}

// ---- name "(" arguments ")" ----

std::string CCallNode::ToText() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ToText(); });
  return CallText(m_name, m_arguments);
}

CScriptType CCallNode::ResultType(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ResultType(scope); });
  if (m_name.empty()) throw CException_Operate();
  // Types the arguments first, which also resolves the names in them, and lets the scope test the
  // call.
  CScriptType type = scope.GetCallResultType(m_name, ArgumentTypes(m_arguments, scope));
  // A builtin wins over a function of the same name. The other field is reset in that case, so a
  // repeated type test leaves no function from an earlier one behind.
  m_builtin = scope.ResolveBuiltin(m_name);
  m_resolved = m_builtin ? CResolvedFunction() : scope.ResolveFunction(m_name);
  return type;
}

bool CCallNode::HasSideEffects(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return HasSideEffects(scope); });
  if (AnySideEffects(m_arguments, scope)) return true;
  bool flag = false;
  // Both parts are needed: the scope must know the function and must have set the flag. An unknown
  // name counts as having no side effects.
  return scope.HasFunction(m_name, flag) && flag;
}

CEvalResult CCallNode::Evaluate(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return Evaluate(scope); });
  CFunctionCall call{m_name, {}};
  if (!CollectArguments(m_arguments, scope, call)) return CEvalResult();
  CVariant result;
  // Takes what ResultType has resolved and saves a search by name. Only when it found neither form
  // does the call go out by name through CallFunction.
  if (m_builtin) {
    scope.CallBuiltin(result, *m_builtin, call.arguments);
  } else if (m_resolved.function) {
    scope.CallResolved(result, m_resolved, call);
  } else {
    scope.CallFunction(result, call);
  }
  return CEvalResult(std::move(result));
}

// ---- command literal ----

void CCommandLiteralNode::AddParam(const std::string& name, ExprNodePtr value) {
  m_params.emplace(name, std::move(value));
}

std::string CCommandLiteralNode::ToText() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ToText(); });
  std::string text = "@" + m_name + "(";
  const char* separator = "";
  for (const auto& [name, value] : m_params) {
    if (!value) return "";
    // No space follows the comma, whereas a command value prints ", "; the text of a literal and
    // of its value therefore differ once there are two parameters.
    text += separator + name + "=" + value->ToText();
    separator = ",";
  }
  return text + ")";
}

CScriptType CCommandLiteralNode::ResultType(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ResultType(scope); });
  if (m_name.empty()) throw CException_Operate();
  for (const auto& [name, value] : m_params) {
    if (name.empty()) throw CException_Operate();
    // The type is not used, as a parameter may be of any type. The call is still needed, since it
    // refuses faulty values and prepares them for evaluation.
    Child(value).ResultType(scope);
  }
  return CScriptType(kKindCommand);
}

bool CCommandLiteralNode::IsConstant() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return IsConstant(); });
  // A command without parameters is constant, as all_of is true for an empty range.
  return std::all_of(m_params.begin(), m_params.end(), [](const auto& param) { return IsConstantNode(param.second); });
}

bool CCommandLiteralNode::HasSideEffects(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return HasSideEffects(scope); });
  return std::any_of(m_params.begin(), m_params.end(),
                     [&scope](const auto& param) { return IsSideEffecting(param.second, scope); });
}

CEvalResult CCommandLiteralNode::Evaluate(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return Evaluate(scope); });
  CCommandValue command(m_name);
  for (const auto& [name, value] : m_params) {
    CEvalResult result = Child(value).Evaluate(scope);
    // One value without a type gives up the whole command; the parameters added so far are dropped
    // with it.
    if (result.GetValue().GetKind() == kKindNone) return CEvalResult();
    command.AddParam(name, result.TakeValue());
  }
  CVariant value;
  value.SetCommand(std::move(command));
  return CEvalResult(std::move(value));
}

// ---- vector literal ----

std::string CVectorLiteralNode::ToText() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ToText(); });
  std::string text = "{";
  if (!JoinTexts(m_elements, text)) return "";
  return text + "}";
}

CScriptType CVectorLiteralNode::ResultType(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ResultType(scope); });
  // The type of {} as it stands: a vector of variants. Otherwise the first element sets the type,
  // and the first one that differs turns it into variant: {1,2} is a vector of ints, {1,"a",2} one
  // of variants.
  CScriptType elementType(kKindVariant);
  bool mixed = false;
  for (const ExprNodePtr& element : m_elements) {
    CScriptType type = Child(element).ResultType(scope);
    // Compares the pointers, not the expressions, so this is true for the first position only. A
    // null pointer cannot get here, because Child has thrown.
    if (element == m_elements.front()) {
      // The vector will hold copies, so it does not matter that an element such as a variable
      // could itself be assigned to.
      type.SetLValue(false);
      elementType = type;
    } else if (!mixed && type != elementType) {
      // Once set, this stops further comparisons, so a later int cannot bring back a narrower
      // type.
      mixed = true;
      elementType = CScriptType(kKindVariant);
    }
  }
  CScriptType vector(kKindVector);
  vector.AddElementType(elementType);
  return vector;
}

bool CVectorLiteralNode::IsConstant() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return IsConstant(); });
  return AllConstant(m_elements);
}

bool CVectorLiteralNode::HasSideEffects(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return HasSideEffects(scope); });
  return AnySideEffects(m_elements, scope);
}

CEvalResult CVectorLiteralNode::Evaluate(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return Evaluate(scope); });
  CScriptVector vector;
  for (const ExprNodePtr& element : m_elements) {
    CEvalResult result = Child(element).Evaluate(scope);
    if (result.GetValue().GetKind() == kKindNone) return CEvalResult();
    // Owned values are moved into the vector; values read from variables are copied, so the vector
    // does not share them.
    vector.Append(result.TakeValue());
  }
  CVariant value;
  value.SetVector(std::move(vector));
  return CEvalResult(std::move(value));
}

// ---- object "." member ----

std::string CMemberNode::ToText() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ToText(); });
  return m_object ? m_object->ToText() + "." + m_member : "";
}

CScriptType CMemberNode::ResultType(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ResultType(scope); });
  const CScriptType object = Child(m_object).ResultType(scope);
  // The object must be assignable, meaning a place in a variable, because evaluation reaches
  // members by extending a path.
  if (object.Is(kKindVoid) || object.GetKind() != kKindStruct || !object.IsLValue()) throw CException_Operate();
  return Assignable(MemberDeclaration(scope, object, m_member).GetType());
}

bool CMemberNode::IsConstant() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return IsConstant(); });
  return IsConstantNode(m_object);
}

bool CMemberNode::HasSideEffects(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return HasSideEffects(scope); });
  return IsSideEffecting(m_object, scope);
}

CEvalResult CMemberNode::Evaluate(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return Evaluate(scope); });
  CEvalResult object = Child(m_object).Evaluate(scope);
  if (!object.IsReference() || object.GetDeclaredType().GetKind() != kKindStruct) throw CException_Operate();
  // The declaration supplies the member's type, while the value tested next supplies its storage;
  // both must know the member before the step is added.
  const CVariable& declaration = MemberDeclaration(scope, object.GetDeclaredType(), m_member);
  const CVariant& value = object.GetReference();
  if (value.GetKind() != kKindStruct || !value.GetMembers().HasVariable(m_member)) throw CException_Operate();
  // The step keeps the address of this node's m_member, so the result must not outlive the tree.
  object.AddMemberStep(m_member, declaration.GetType());
  return object;
}

// ---- object "." method "(" arguments ")" ----

std::string CMethodCallNode::ToText() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ToText(); });
  return m_object ? CallText(m_object->ToText() + "." + m_method, m_arguments) : "";
}

CScriptType CMethodCallNode::ResultType(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ResultType(scope); });
  const CScriptType object = Child(m_object).ResultType(scope);
  if (object.Is(kKindVoid) || !object.IsLValue() || m_method.empty()) throw CException_Operate();
  // Arguments are typed before the kind of object is looked at, so a fault inside an argument is
  // reported ahead of an unknown method.
  const std::vector<CScriptType> argumentTypes = ArgumentTypes(m_arguments, scope);
  if (object.GetKind() == kKindCommand) return GetCommandMethodResultType(m_method, argumentTypes, object);
  if (IsContainerKind(object.GetKind())) return ContainerMethodType(object, m_method, argumentTypes);
  if (object.GetKind() != kKindStruct) throw CException_Operate();
  CScriptType result;
  // Structs take their methods from the declaration found by class name, not from a fixed table as
  // commands and containers do.
  if (!FindStructOrRefuse(scope, object.GetClassName()).CheckFunctionCall(m_method, argumentTypes, result)) throw CException_Operate();
  return result;
}

CEvalResult CMethodCallNode::Evaluate(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return Evaluate(scope); });
  const CEvalResult object = Child(m_object).Evaluate(scope);
  CFunctionCall call{m_method, {}};
  if (!CollectArguments(m_arguments, scope, call)) return CEvalResult();
  if (!object.IsReference()) throw CException_Operate();
  // The place is looked up only after the arguments have run. In $v[0].size() style calls with
  // arguments, one of them may resize $v, and a reference fetched earlier would then lead to freed
  // memory.
  CVariant& target = object.GetReference();
  CVariant result;
  // The declared type chooses the route. A struct's methods need its class name, which is taken
  // from that type; commands and containers answer through their own CallMethod.
  if (object.GetDeclaredType().GetKind() == kKindStruct) {
    if (target.GetKind() != kKindStruct) throw CException_Operate();
    scope.CallStructMethod(result, target.GetMembers(), object.GetDeclaredType().GetClassName(), call);
  } else {
    CScriptMethodTarget* methods = target.GetMethodTarget();
    if (!methods) throw CException_Operate();
    methods->CallMethod(result, call);
  }
  return CEvalResult(std::move(result));
}

// ---- increments and signs ----

std::string CIncrementNode::ToText() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ToText(); });
  const IncrementOperator* op = FindOperator(kIncrementOperators, m_code);
  if (!m_operand || !op) return "";
  // With operand text t this gives (++t) before and (t++) after. The parentheses keep the grouping
  // of the tree, so the text does not depend on operator precedence.
  if (m_code == kPreIncrement || m_code == kPreDecrement) return "(" + (op->text + m_operand->ToText()) + ")";
  return "(" + m_operand->ToText() + op->text + ")";
}

CScriptType CIncrementNode::ResultType(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ResultType(scope); });
  CScriptType operand = Child(m_operand).ResultType(scope);
  // Incrementing needs a place to store into, so ++5 is refused by the type test and not only when
  // it runs.
  if (!operand.IsLValue()) throw CException_Operate();
  operand.SetLValue(false);
  return ResultTypeOfSign(operand);
}

bool CIncrementNode::IsConstant() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return IsConstant(); });
  return IsConstantNode(m_operand);
}

CEvalResult CIncrementNode::Evaluate(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return Evaluate(scope); });
  const IncrementOperator* op = FindOperator(kIncrementOperators, m_code);
  if (!op) throw CException_Operate();
  const CEvalResult operand = Child(m_operand).Evaluate(scope);
  if (!operand.IsReference()) throw CException_Operate();
  // The declared type goes along with the place, so the operator knows what the variable may hold,
  // and the code decides whether the old or the new value comes back.
  return CEvalResult(op->apply(operand.GetDeclaredType(), operand.GetReference()));
}

std::string CUnaryNode::ToText() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ToText(); });
  const UnaryOperator* op = FindOperator(kUnaryOperators, m_code);
  if (!m_operand || !op) return "";
  return "(" + (op->text + m_operand->ToText()) + ")";
}

CScriptType CUnaryNode::ResultType(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ResultType(scope); });
  const CScriptType operand = Child(m_operand).ResultType(scope);
  switch (m_code) {
    case kUnaryPlus:
    case kUnaryMinus: return ResultTypeOfSign(operand);
    case kUnaryNot: return ResultTypeOfNot(operand);
    // An unknown code is refused here, before the script runs; Evaluate refuses it again through
    // the operator table.
    default: throw CException_Operate();
  }
}

bool CUnaryNode::IsConstant() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return IsConstant(); });
  return IsConstantNode(m_operand);
}

bool CUnaryNode::HasSideEffects(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return HasSideEffects(scope); });
  return IsSideEffecting(m_operand, scope);
}

CEvalResult CUnaryNode::Evaluate(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return Evaluate(scope); });
  const UnaryOperator* op = FindOperator(kUnaryOperators, m_code);
  if (!op) throw CException_Operate();
  const CEvalResult operand = Child(m_operand).Evaluate(scope);
  return CEvalResult(op->apply(operand.GetValue()));
}

// ---- assignments ----

std::string CAssignNode::ToText() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ToText(); });
  const AssignOperator* op = FindOperator(kAssignOperators, m_code);
  if (!AllPresent({&m_target, &m_value}) || !op) return "";
  return "(" + m_target->ToText() + op->text + m_value->ToText() + ")";
}

CScriptType CAssignNode::ResultType(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ResultType(scope); });
  CScriptType target = Child(m_target).ResultType(scope);
  const CScriptType value = Child(m_value).ResultType(scope);
  if (!target.IsLValue()) throw CException_Operate();
  // The flag is taken off once it has been tested, so the rules below see the target as a plain
  // type.
  target.SetLValue(false);
  // Cleared first because a tree can be typed more than once, and a mark from an earlier test
  // could be wrong now. The shortcut needs a plain variable on the left and ints on both sides;
  // GivesInt can answer only after the children have been typed above.
  m_intTarget = nullptr;
  if (m_target->GetKind() == kExprVariable && m_target->GivesInt() && m_value->GivesInt()) {
    // The kind test makes the cast valid. The pointer does not own the node, which m_target keeps
    // alive.
    m_intTarget = static_cast<const CVariableNode*>(m_target.get());
  }
  switch (m_code) {
    case kAssign: return ResultTypeOfAssign(target, value);
    case kAddAssign: return ResultTypeOfAdd(target, value);
    case kSubtractAssign:
    case kDivideAssign: return ResultTypeOfArithmetic(target, value);
    case kMultiplyAssign: return ResultTypeOfMultiplyAssign(target, value);
    default: throw CException_Operate();
  }
}

bool CAssignNode::IsConstant() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return IsConstant(); });
  return IsConstantNode(m_target) && IsConstantNode(m_value);
}

int32_t CAssignNode::EvaluateInt(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return EvaluateInt(scope); });
  if (!m_intTarget) return CExprNode::EvaluateInt(scope);
  CVariable& target = m_intTarget->Reach(scope);
  const int32_t value = m_value->EvaluateInt(scope);
  CVariant& stored = target.GetValue();
  // Plain assignment does not read the old value, so it works whatever the variable holds; the
  // compound forms below need an int there.
  if (m_code == kAssign) {
    stored.SetInt(value);
    return value;
  }
  if (stored.GetKind() != kKindInt) throw CException_Variant();
  // The old value is read after the right side has run. With $i at 1, $i += ($i = 5) stores 5
  // first, then reads 5 as the old value and ends at 10.
  const int32_t old = stored.GetInt();
  switch (m_code) {
    case kAddAssign: stored.SetInt(AddInt(old, value)); break;
    case kSubtractAssign: stored.SetInt(SubtractInt(old, value)); break;
    case kMultiplyAssign: stored.SetInt(MultiplyInt(old, value)); break;
    case kDivideAssign:
      if (value == 0) throw CException_Variant();  // as the value operators refuse it
      stored.SetInt(DivideInt(old, value));
      break;
    default: throw CException_Operate();
  }
  return stored.GetInt();
}

CEvalResult CAssignNode::Evaluate(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return Evaluate(scope); });
  // EvaluateInt does the storing here; the variant made from its answer is only for the parent.
  if (m_intTarget) return CEvalResult(MakeIntVariant(EvaluateInt(scope)));
  const AssignOperator* op = FindOperator(kAssignOperators, m_code);
  if (!op) throw CException_Operate();
  // The target's path is built before the value runs but followed only afterwards, in the call at
  // the end. In $v[0] = f() this keeps the store valid even if f resizes $v.
  const CEvalResult target = Child(m_target).Evaluate(scope);
  const CEvalResult value = Child(m_value).Evaluate(scope);
  if (!target.IsReference()) throw CException_Operate();
  return CEvalResult(op->apply(target.GetDeclaredType(), target.GetReference(), value.GetValue()));
}

bool CAssignNode::EvaluateForEffect(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return EvaluateForEffect(scope); });
  if (m_intTarget) {
    EvaluateInt(scope);
    return true;
  }
  const AssignOperator* op = FindOperator(kAssignOperators, m_code);
  if (!op) throw CException_Operate();
  const CEvalResult target = Child(m_target).Evaluate(scope);
  CEvalResult value = Child(m_value).Evaluate(scope);
  if (!target.IsReference()) throw CException_Operate();
  // The value of the expression is not wanted, so compound operators use the form that gives none.
  // Plain assignment takes the value over: a fresh vector is moved into the variable, whereas $a =
  // $b still copies, because $b keeps its value.
  if (op->store) {
    op->store(target.GetDeclaredType(), target.GetReference(), value.GetValue());
  } else {
    StoreAssign(target.GetDeclaredType(), target.GetReference(), value.TakeValue());
  }
  return true;
}

bool CAssignNode::AppendIntCode(CIntCode& code, CIntOperand& value, bool root) const {
  // Indexed directly by the assignment code. The first two entries only fill positions 0 and 1:
  // the range test below excludes 0, and plain assignment goes through StoreInLocal.
  static constexpr CIntCode::OpCode kCompound[] = {CIntCode::kMove, CIntCode::kMove, CIntCode::kAdd,
                                                    CIntCode::kSubtract, CIntCode::kMultiply, CIntCode::kDivide};
  CIntOperand target;
  // An assignment is translated only as the root, so one nested in a larger expression makes that
  // whole expression fall back. On false the code may already hold instructions of a left subtree
  // and must not be run.
  if (!root || !m_intTarget || m_code < kAssign || m_code > kDivideAssign ||
      !m_intTarget->AppendIntCode(code, target, false) || !m_value->AppendIntCode(code, value, false)) {
    return false;
  }
  if (m_code == kAssign) {
    code.StoreInLocal(value, target);
  } else {
    code.AppendToLocal(kCompound[m_code], target, value);
  }
  // The result is the local itself, so no register is needed to hold the assigned value.
  value = target;
  return true;
}

// ---- binary operators ----

std::string CBinaryNode::ToText() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ToText(); });
  const BinaryOperator* op = FindOperator(kBinaryOperators, m_code);
  if (!AllPresent({&m_left, &m_right}) || !op) return "";
  // The parentheses show the tree's grouping: a+b*c prints as (a+(b*c)).
  return "(" + m_left->ToText() + op->text + m_right->ToText() + ")";
}

CScriptType CBinaryNode::ResultType(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ResultType(scope); });
  const CScriptType left = Child(m_left).ResultType(scope);
  const CScriptType right = Child(m_right).ResultType(scope);
  // The code limit leaves out || and &&, whose operands are bools. This has to follow the two type
  // tests, because GivesInt depends on what they stored.
  m_intOperands = m_code <= kBinaryLessEqual && m_left->GivesInt() && m_right->GivesInt();
  switch (m_code) {
    case kBinaryAdd: return ResultTypeOfAdd(left, right);
    // The divisor may be an expression: in 10/(3-3) both parts are constant, it evaluates to 0 and
    // is refused here. In 10/$n the divisor is not known yet and is tested on each evaluation.
    case kBinaryDivide:
      // A constant divisor is known now: dividing by zero is refused before the script runs.
      if (m_right->IsConstant() && IsZeroDivisor(m_right->Evaluate(scope).GetValue())) {
        ThrowWithReason<CException_Operate>(kDivisionByZero);
      }
      return ResultTypeOfArithmetic(left, right);
    case kBinarySubtract:
    case kBinaryMultiply: return ResultTypeOfArithmetic(left, right);
    case kBinaryEqual:
    case kBinaryNotEqual: return ResultTypeOfEquality(left, right);
    case kBinaryGreater:
    case kBinaryLess:
    case kBinaryGreaterEqual:
    case kBinaryLessEqual: return ResultTypeOfOrdering(left, right);
    case kBinaryOr:
    case kBinaryAnd: return ResultTypeOfLogical(left, right);
    default: throw CException_Operate();
  }
}

bool CBinaryNode::IsConstant() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return IsConstant(); });
  return IsConstantNode(m_left) && IsConstantNode(m_right);
}

bool CBinaryNode::HasSideEffects(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return HasSideEffects(scope); });
  return IsSideEffecting(m_left, scope) || IsSideEffecting(m_right, scope);
}

int32_t CBinaryNode::EvaluateInt(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return EvaluateInt(scope); });
  if (!GivesInt()) return CExprNode::EvaluateInt(scope);
  // The left number is fetched before the right side runs. With $i at 1, $i + ($i = 5) is 1 + 5 =
  // 6.
  const int32_t left = m_left->EvaluateInt(scope);
  const int32_t right = m_right->EvaluateInt(scope);
  switch (m_code) {
    case kBinaryAdd: return AddInt(left, right);
    case kBinarySubtract: return SubtractInt(left, right);
    case kBinaryMultiply: return MultiplyInt(left, right);
    default:
      // The test has to come before DivideInt, as integer division by zero is undefined in C++.
      if (right == 0) ThrowWithReason<CException_Operate>(kDivisionByZero);
      return DivideInt(left, right);
  }
}

bool CBinaryNode::EvaluateBool(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return EvaluateBool(scope); });
  if (!GivesBool()) return CExprNode::EvaluateBool(scope);
  // Works for comparisons of two ints only, so plain numbers are compared and no variant is built
  // for either side.
  const int32_t left = m_left->EvaluateInt(scope);
  const int32_t right = m_right->EvaluateInt(scope);
  switch (m_code) {
    case kBinaryEqual: return left == right;
    case kBinaryNotEqual: return left != right;
    case kBinaryGreater: return left > right;
    case kBinaryLess: return left < right;
    case kBinaryGreaterEqual: return left >= right;
    default: return left <= right;
  }
}

bool CBinaryNode::AppendIntCode(CIntCode& code, CIntOperand& value, bool) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return AppendIntCode(code, value, false); });
  // Indexed by the operator code, which counts from 1; the first entry only fills position 0. The
  // order must match the codes, as in kBinaryOperators.
  static constexpr CIntCode::OpCode kOps[] = {
      CIntCode::kMove,    CIntCode::kAdd,      CIntCode::kSubtract, CIntCode::kMultiply,
      CIntCode::kDivide,  CIntCode::kEqual,    CIntCode::kNotEqual, CIntCode::kGreater,
      CIntCode::kLess,    CIntCode::kGreaterEqual, CIntCode::kLessEqual};
  if (!m_intOperands || m_code < kBinaryAdd || m_code > kBinaryLessEqual) return false;
  CIntOperand left;
  CIntOperand right;
  // The left side is translated first and the right side only if that succeeded. For (a+b)*c over
  // int locals, the sum goes into a register, and the multiplication then takes that register and
  // c as its operands.
  return m_left->AppendIntCode(code, left, false) && m_right->AppendIntCode(code, right, false) &&
         code.AppendToRegister(kOps[m_code], left, right, value);
}

CEvalResult CBinaryNode::Evaluate(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return Evaluate(scope); });
  // The shortcuts end in the same kinds of value as the table below, without making variants for
  // the operands.
  if (GivesInt()) return CEvalResult(MakeIntVariant(EvaluateInt(scope)));
  if (GivesBool()) return CEvalResult(MakeBoolVariant(EvaluateBool(scope)));
  const BinaryOperator* op = FindOperator(kBinaryOperators, m_code);
  if (!op) throw CException_Operate();
  // Both operands are evaluated for every operator, || and && included, so a call on the right
  // side runs even when the left one already decides the answer.
  const CEvalResult left = Child(m_left).Evaluate(scope);
  const CEvalResult right = Child(m_right).Evaluate(scope);
  // Covers what the type test could not know, and floats too: a divisor of 0.0 is refused and does
  // not give infinity.
  if (m_code == kBinaryDivide && IsZeroDivisor(right.GetValue())) ThrowWithReason<CException_Operate>(kDivisionByZero);
  return CEvalResult(op->apply(left.GetValue(), right.GetValue()));
}

// ---- condition "?" first ":" second ----

std::string CConditionalNode::ToText() const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ToText(); });
  if (!AllPresent({&m_condition, &m_first, &m_second})) return "";
  return "(" + m_condition->ToText() + "?" + m_first->ToText() + ":" + m_second->ToText() + ")";
}

CScriptType CConditionalNode::ResultType(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return ResultType(scope); });
  const bool isBool = Child(m_condition).ResultType(scope).Is(kKindBool);
  const CScriptType first = Child(m_first).ResultType(scope);
  const CScriptType second = Child(m_second).ResultType(scope);
  // The two branches must have the same type, since the type is fixed before it is known which one
  // will run; nothing is converted to make them fit.
  if (!isBool || first != second) throw CException_Operate();
  return first;
}

bool CConditionalNode::HasSideEffects(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return HasSideEffects(scope); });
  // Both branches count although one of them will not run, because the choice is not known at this
  // point.
  return IsSideEffecting(m_condition, scope) || IsSideEffecting(m_first, scope) || IsSideEffecting(m_second, scope);
}

CEvalResult CConditionalNode::Evaluate(CNameScope& scope) const {
  if (!HasTreeRoom()) return OnFreshStack([&] { return Evaluate(scope); });
  const CEvalResult condition = Child(m_condition).Evaluate(scope);
  if (condition.GetValue().GetKind() != kKindBool) throw CException_Operate();
  // Only the chosen branch is evaluated, so side effects of the other do not happen. Its result is
  // passed on as it is, so a reference stays a reference.
  return Child(condition.GetValue().GetBool() ? m_first : m_second).Evaluate(scope);
}

}  // namespace kvq
