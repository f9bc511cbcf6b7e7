#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "script/values/builtin_table.h"
#include "script/values/flat_release.h"
#include "script/values/resolved_function.h"
#include "script/values/script_type.h"
#include "script/values/variable_slot.h"
#include "script/values/variant.h"

// The tree of an engine-script expression. The same tree is type-tested against the names known
// where a script is compiled and evaluated against each object that runs it. The type test
// settles where each variable lives and which built-in a call names (a local's slot, a member's
// position, a variable of the surroundings), so evaluating never looks a name up; nodes keep no
// state between evaluations. Failures of the type test and
// of evaluation throw CException_Operate with an empty message (the operators of the values
// throw CException_Variant).
namespace kvq {

class CIntCode;
class CNameScope;
struct CIntOperand;

enum ExprNodeKind : int32_t {
  kExprConstant = 1,
  kExprVariable = 2,
  kExprIndex = 3,
  kExprCall = 4,
  kExprCommandLiteral = 5,
  kExprVectorLiteral = 6,
  kExprMember = 7,
  kExprMethodCall = 8,
  kExprIncrement = 9,
  kExprUnary = 10,
  kExprAssign = 11,
  kExprBinary = 12,
  kExprConditional = 13,
};

// What evaluating a node gives: a plain value, or a reference to storage that an assignment,
// an increment or a method call can change (a variable's value, a struct member or a vector
// element) together with the declared type of that storage.
//
// A reference keeps the variable it starts from and the steps (element indices, member names)
// that lead from it to the storage, and follows them again at every use. Evaluating a sibling
// may run script code that resizes the vector or replaces the struct on the way; the steps then
// fail with CException_Operate instead of reaching freed storage.
class CEvalResult {
 public:
  // A plain empty value (kind 0).
  CEvalResult() = default;
  explicit CEvalResult(CVariant value) : m_value(std::move(value)) {}
  // A reference to a variable's value, which stays where it is while the expression runs.
  static CEvalResult Reference(CVariant& variableValue, const CScriptType& declaredType);
  // A plain value that the tree holds (a constant), read without a copy.
  static CEvalResult Constant(const CVariant& value);

  bool IsReference() const { return m_base != nullptr; }
  // The declared type of the referenced storage; the empty type for a plain value.
  const CScriptType& GetDeclaredType() const;
  // The referenced storage; only for a reference.
  CVariant& GetReference() const;
  // The referenced value, or the plain value.
  const CVariant& GetValue() const;
  // The value as a value of its own: a copy of the referenced one, or the plain value itself.
  CVariant TakeValue();

  // Narrows a reference to an element of the referenced vector, or to a member of the referenced
  // struct, with the declared type of that element or member. The name and the type must outlive
  // the result (they belong to the tree and to the declarations).
  void AddIndexStep(int32_t index, const CScriptType& elementType);
  void AddMemberStep(const std::string& member, const CScriptType& memberType);

 private:
  struct Step {
    const std::string* member;  // null for an element index
    int32_t index;
  };
  // Most references take a step or two; longer chains spill into the vector.
  static constexpr size_t kInlineSteps = 4;

  void AddStep(const Step& step, const CScriptType& declaredType);
  const Step& StepAt(size_t i) const { return i < kInlineSteps ? m_steps[i] : m_moreSteps[i - kInlineSteps]; }

  CVariant* m_base = nullptr;
  const CScriptType* m_declaredType = nullptr;
  std::array<Step, kInlineSteps> m_steps{};
  std::vector<Step> m_moreSteps;
  size_t m_stepCount = 0;
  // A plain value of its own, or one the tree holds; neither for a reference or an empty value.
  std::optional<CVariant> m_value;
  const CVariant* m_constant = nullptr;
};

class CExprNode {
 public:
  CExprNode() = default;
  CExprNode(const CExprNode&) = delete;
  CExprNode& operator=(const CExprNode&) = delete;
  virtual ~CExprNode() = default;

  // The node's text form, without blanks; the empty text for a node missing a child.
  virtual std::string ToText() const = 0;
  // The type test of the subtree.
  virtual CScriptType ResultType(CNameScope& scope) const = 0;
  // True when the value cannot change between evaluations.
  virtual bool IsConstant() const = 0;
  // True when evaluating may change state.
  virtual bool HasSideEffects(CNameScope& scope) const = 0;
  virtual CEvalResult Evaluate(CNameScope& scope) const = 0;
  virtual ExprNodeKind GetKind() const = 0;

  // Ints and bools without a value object, for the loops and conditions of scripts. The type test
  // marks the nodes whose exact int or bool result comes from int operands alone; only those are
  // asked, and they fail as Evaluate would.
  virtual bool GivesInt() const { return false; }
  virtual bool GivesBool() const { return false; }
  virtual int32_t EvaluateInt(CNameScope& scope) const;
  virtual bool EvaluateBool(CNameScope& scope) const;
  // Evaluates for the effect alone, as a statement does: no value is built that nobody reads.
  // False for a value without a type.
  virtual bool EvaluateForEffect(CNameScope& scope) const;
  // Appends the node's int code (CIntCode) and gives the operand that holds its value; false
  // where the node has none: only int nodes over locals and int constants have one, and an
  // assignment only at the root.
  virtual bool AppendIntCode(CIntCode& /*code*/, CIntOperand& /*value*/, bool /*root*/) const { return false; }
};

using ExprNodePtr = std::unique_ptr<CExprNode>;
using ExprNodeList = std::vector<ExprNodePtr>;

// Trees nest as deep as the text does. Each node hands its children to ReleaseFlat, so that a
// deep tree is deleted in a loop, not by destructors nested as deep as the tree.
void ReleaseChildren(ExprNodeList& nodes) noexcept;

class CConstantNode : public CExprNode {
 public:
  explicit CConstantNode(CVariant value) : m_value(std::move(value)) {}
  std::string ToText() const override;
  CScriptType ResultType(CNameScope& scope) const override;
  bool IsConstant() const override { return true; }
  bool HasSideEffects(CNameScope&) const override { return false; }
  CEvalResult Evaluate(CNameScope& scope) const override;
  ExprNodeKind GetKind() const override { return kExprConstant; }
  bool GivesInt() const override { return m_value.GetType().Is(kKindInt); }
  int32_t EvaluateInt(CNameScope&) const override { return m_value.GetInt(); }
  bool AppendIntCode(CIntCode& code, CIntOperand& value, bool root) const override;

  const CVariant& GetValue() const { return m_value; }

 private:
  CVariant m_value;
};

// "$" name
class CVariableNode : public CExprNode {
 public:
  explicit CVariableNode(std::string name) : m_name(std::move(name)) {}
  std::string ToText() const override { return "$" + m_name; }
  CScriptType ResultType(CNameScope& scope) const override;
  bool IsConstant() const override { return false; }
  bool HasSideEffects(CNameScope&) const override { return false; }
  CEvalResult Evaluate(CNameScope& scope) const override;
  ExprNodeKind GetKind() const override { return kExprVariable; }
  bool GivesInt() const override { return m_int; }
  int32_t EvaluateInt(CNameScope& scope) const override;
  bool AppendIntCode(CIntCode& code, CIntOperand& value, bool root) const override;
  // The variable at the settled place; CException_Operate when there is none.
  CVariable& Reach(CNameScope& scope) const;

 private:
  std::string m_name;
  // Settled by the type test.
  mutable CVariableSlot m_slot;
  mutable bool m_int = false;  // declared exactly int
};

// object "[" index "]"
class CIndexNode : public CExprNode {
 public:
  CIndexNode(ExprNodePtr object, ExprNodePtr index) : m_object(std::move(object)), m_index(std::move(index)) {}
  ~CIndexNode() override {
    ReleaseFlat(m_object);
    ReleaseFlat(m_index);
  }
  std::string ToText() const override;
  CScriptType ResultType(CNameScope& scope) const override;
  bool IsConstant() const override { return false; }
  bool HasSideEffects(CNameScope& scope) const override;
  CEvalResult Evaluate(CNameScope& scope) const override;
  ExprNodeKind GetKind() const override { return kExprIndex; }


 private:
  ExprNodePtr m_object;
  ExprNodePtr m_index;
};

// name "(" arguments ")"
class CCallNode : public CExprNode {
 public:
  explicit CCallNode(std::string name) : m_name(std::move(name)) {}
  ~CCallNode() override { ReleaseChildren(m_arguments); }
  void AddArgument(ExprNodePtr argument) { m_arguments.push_back(std::move(argument)); }
  std::string ToText() const override;
  CScriptType ResultType(CNameScope& scope) const override;
  bool IsConstant() const override { return false; }
  bool HasSideEffects(CNameScope& scope) const override;
  CEvalResult Evaluate(CNameScope& scope) const override;
  ExprNodeKind GetKind() const override { return kExprCall; }

 private:
  std::string m_name;
  ExprNodeList m_arguments;
  // Settled by the type test: the built-in called, or null for the owner's function, and the
  // owner's script function when the owner knows it without a look-up.
  mutable const CBuiltinFunction<CNameScope>* m_builtin = nullptr;
  mutable CResolvedFunction m_resolved;
};

// "@" name "(" parameter "=" value, ... ")"; the parameters are visited in byte order of their
// names, whatever order they were written in.
class CCommandLiteralNode : public CExprNode {
 public:
  explicit CCommandLiteralNode(std::string name) : m_name(std::move(name)) {}
  ~CCommandLiteralNode() override { for (auto& param : m_params) ReleaseFlat(param.second); }
  bool HasParam(const std::string& name) const { return m_params.count(name) != 0; }
  // A name the literal has already is the parser's to refuse first.
  void AddParam(const std::string& name, ExprNodePtr value);
  std::string ToText() const override;
  CScriptType ResultType(CNameScope& scope) const override;
  bool IsConstant() const override;
  bool HasSideEffects(CNameScope& scope) const override;
  CEvalResult Evaluate(CNameScope& scope) const override;
  ExprNodeKind GetKind() const override { return kExprCommandLiteral; }

 private:
  std::string m_name;
  std::map<std::string, ExprNodePtr> m_params;
};

// "{" element, ... "}"
class CVectorLiteralNode : public CExprNode {
 public:
  ~CVectorLiteralNode() override { ReleaseChildren(m_elements); }
  void AddElement(ExprNodePtr element) { m_elements.push_back(std::move(element)); }
  std::string ToText() const override;
  CScriptType ResultType(CNameScope& scope) const override;
  bool IsConstant() const override;
  bool HasSideEffects(CNameScope& scope) const override;
  CEvalResult Evaluate(CNameScope& scope) const override;
  ExprNodeKind GetKind() const override { return kExprVectorLiteral; }

 private:
  ExprNodeList m_elements;
};

// object "." member
class CMemberNode : public CExprNode {
 public:
  CMemberNode(ExprNodePtr object, std::string member) : m_object(std::move(object)), m_member(std::move(member)) {}
  ~CMemberNode() override { ReleaseFlat(m_object); }
  std::string ToText() const override;
  CScriptType ResultType(CNameScope& scope) const override;
  bool IsConstant() const override;
  bool HasSideEffects(CNameScope& scope) const override;
  CEvalResult Evaluate(CNameScope& scope) const override;
  ExprNodeKind GetKind() const override { return kExprMember; }


 private:
  ExprNodePtr m_object;
  std::string m_member;
};

// object "." method "(" arguments ")"
class CMethodCallNode : public CExprNode {
 public:
  CMethodCallNode(ExprNodePtr object, std::string method) : m_object(std::move(object)), m_method(std::move(method)) {}
  ~CMethodCallNode() override {
    ReleaseFlat(m_object);
    ReleaseChildren(m_arguments);
  }
  void AddArgument(ExprNodePtr argument) { m_arguments.push_back(std::move(argument)); }
  std::string ToText() const override;
  CScriptType ResultType(CNameScope& scope) const override;
  bool IsConstant() const override { return false; }
  bool HasSideEffects(CNameScope&) const override { return true; }
  CEvalResult Evaluate(CNameScope& scope) const override;
  ExprNodeKind GetKind() const override { return kExprMethodCall; }


 private:
  ExprNodePtr m_object;
  std::string m_method;
  ExprNodeList m_arguments;
};

enum IncrementCode : int32_t { kPreIncrement = 1, kPreDecrement = 2, kPostIncrement = 3, kPostDecrement = 4 };

class CIncrementNode : public CExprNode {
 public:
  CIncrementNode(IncrementCode code, ExprNodePtr operand) : m_code(code), m_operand(std::move(operand)) {}
  ~CIncrementNode() override { ReleaseFlat(m_operand); }
  std::string ToText() const override;
  CScriptType ResultType(CNameScope& scope) const override;
  bool IsConstant() const override;
  bool HasSideEffects(CNameScope&) const override { return true; }
  CEvalResult Evaluate(CNameScope& scope) const override;
  ExprNodeKind GetKind() const override { return kExprIncrement; }

 private:
  IncrementCode m_code;
  ExprNodePtr m_operand;
};

enum UnaryCode : int32_t { kUnaryPlus = 1, kUnaryMinus = 2, kUnaryNot = 3 };

class CUnaryNode : public CExprNode {
 public:
  CUnaryNode(UnaryCode code, ExprNodePtr operand) : m_code(code), m_operand(std::move(operand)) {}
  ~CUnaryNode() override { ReleaseFlat(m_operand); }
  std::string ToText() const override;
  CScriptType ResultType(CNameScope& scope) const override;
  bool IsConstant() const override;
  bool HasSideEffects(CNameScope& scope) const override;
  CEvalResult Evaluate(CNameScope& scope) const override;
  ExprNodeKind GetKind() const override { return kExprUnary; }

 private:
  UnaryCode m_code;
  ExprNodePtr m_operand;
};

enum AssignCode : int32_t { kAssign = 1, kAddAssign = 2, kSubtractAssign = 3, kMultiplyAssign = 4, kDivideAssign = 5 };

class CAssignNode : public CExprNode {
 public:
  CAssignNode(AssignCode code, ExprNodePtr target, ExprNodePtr value)
      : m_code(code), m_target(std::move(target)), m_value(std::move(value)) {}
  ~CAssignNode() override {
    ReleaseFlat(m_target);
    ReleaseFlat(m_value);
  }
  std::string ToText() const override;
  CScriptType ResultType(CNameScope& scope) const override;
  bool IsConstant() const override;
  bool HasSideEffects(CNameScope&) const override { return true; }
  CEvalResult Evaluate(CNameScope& scope) const override;
  ExprNodeKind GetKind() const override { return kExprAssign; }
  bool GivesInt() const override { return m_intTarget != nullptr; }
  int32_t EvaluateInt(CNameScope& scope) const override;
  // The value goes straight into the target: no copy of the stored value comes back, and a
  // value computed here is moved in.
  bool EvaluateForEffect(CNameScope& scope) const override;
  bool AppendIntCode(CIntCode& code, CIntOperand& value, bool root) const override;

 private:
  AssignCode m_code;
  ExprNodePtr m_target;
  ExprNodePtr m_value;
  // Settled by the type test: the int variable that an int value is stored in, or null.
  mutable const CVariableNode* m_intTarget = nullptr;
};

enum BinaryCode : int32_t {
  kBinaryAdd = 1,
  kBinarySubtract = 2,
  kBinaryMultiply = 3,
  kBinaryDivide = 4,
  kBinaryEqual = 5,
  kBinaryNotEqual = 6,
  kBinaryGreater = 7,
  kBinaryLess = 8,
  kBinaryGreaterEqual = 9,
  kBinaryLessEqual = 10,
  kBinaryOr = 11,
  kBinaryAnd = 12,
};

// Both operands are always evaluated, left first: "&&" and "||" do not short-circuit.
class CBinaryNode : public CExprNode {
 public:
  CBinaryNode(BinaryCode code, ExprNodePtr left, ExprNodePtr right)
      : m_code(code), m_left(std::move(left)), m_right(std::move(right)) {}
  ~CBinaryNode() override {
    ReleaseFlat(m_left);
    ReleaseFlat(m_right);
  }
  std::string ToText() const override;
  CScriptType ResultType(CNameScope& scope) const override;
  bool IsConstant() const override;
  bool HasSideEffects(CNameScope& scope) const override;
  CEvalResult Evaluate(CNameScope& scope) const override;
  ExprNodeKind GetKind() const override { return kExprBinary; }
  bool GivesInt() const override { return m_intOperands && !IsComparison(); }
  bool GivesBool() const override { return m_intOperands && IsComparison(); }
  int32_t EvaluateInt(CNameScope& scope) const override;
  bool EvaluateBool(CNameScope& scope) const override;
  bool AppendIntCode(CIntCode& code, CIntOperand& value, bool root) const override;


 private:
  bool IsComparison() const { return m_code >= kBinaryEqual && m_code <= kBinaryLessEqual; }

  BinaryCode m_code;
  ExprNodePtr m_left;
  ExprNodePtr m_right;
  mutable bool m_intOperands = false;  // settled by the type test: both operands give ints
};

// condition "?" first ":" second; only the chosen value is evaluated, and a chosen reference
// stays a reference.
class CConditionalNode : public CExprNode {
 public:
  CConditionalNode(ExprNodePtr condition, ExprNodePtr first, ExprNodePtr second)
      : m_condition(std::move(condition)), m_first(std::move(first)), m_second(std::move(second)) {}
  ~CConditionalNode() override {
    ReleaseFlat(m_condition);
    ReleaseFlat(m_first);
    ReleaseFlat(m_second);
  }
  std::string ToText() const override;
  CScriptType ResultType(CNameScope& scope) const override;
  bool IsConstant() const override { return false; }
  bool HasSideEffects(CNameScope& scope) const override;
  CEvalResult Evaluate(CNameScope& scope) const override;
  ExprNodeKind GetKind() const override { return kExprConditional; }

 private:
  ExprNodePtr m_condition;
  ExprNodePtr m_first;
  ExprNodePtr m_second;
};

// The operator spellings that the parser reads and the text form writes, by
// code; "" for a code that names no operator.
const char* BinaryOperatorText(BinaryCode code);
const char* AssignOperatorText(AssignCode code);
const char* UnaryOperatorText(UnaryCode code);
const char* IncrementOperatorText(IncrementCode code);

}  // namespace kvq
