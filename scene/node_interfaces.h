#pragma once

#include <cstdint>

// Small settings interfaces that some node kinds expose, so that instructions
// reach them without knowing the kind. A kind without one answers null.
namespace kvq {

class CSamplingInterface {
 public:
  virtual ~CSamplingInterface() = default;
  virtual void SetSampling(int sampling) = 0;
};

class CBlendInterface {
 public:
  virtual ~CBlendInterface() = default;
  // A BlendMode number.
  virtual void SetBlend(int blend) = 0;
  virtual int GetBlend() const = 0;
};

class CColorInterface {
 public:
  virtual ~CColorInterface() = default;
  // 0xAARRGGBB.
  virtual uint32_t GetColor() const = 0;
  virtual void SetColor(uint32_t color) = 0;
};

// The picture node's interface (flips and the picture) is declared with the picture nodes.
class CPictureInterface;

}  // namespace kvq
