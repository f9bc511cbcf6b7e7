#pragma once

#include <memory>
#include <vector>

class Fl_RGB_Image;

namespace kvq {

// The program's icon (platform/program_icon.h) as FLTK images, smallest first;
// empty when the program has none.
class CFltkIconImages {
 public:
  CFltkIconImages();
  CFltkIconImages(const CFltkIconImages&) = delete;
  CFltkIconImages& operator=(const CFltkIconImages&) = delete;
  ~CFltkIconImages();

  bool IsEmpty() const { return m_images.empty(); }
  // The largest picture.
  Fl_RGB_Image* Largest() const { return m_images.empty() ? nullptr : m_images.back().get(); }
  // Every window FLTK shows from now on carries the icon.
  void UseForWindows() const;

 private:
  std::vector<std::vector<unsigned char>> m_bytes;
  std::vector<std::unique_ptr<Fl_RGB_Image>> m_images;
};

// Shows the program's icon in place of the box's sign while the object lives
// (the user icon of a message box, MB_USERICON).
class CFltkMessageIconScope {
 public:
  explicit CFltkMessageIconScope(bool userIcon);
  CFltkMessageIconScope(const CFltkMessageIconScope&) = delete;
  CFltkMessageIconScope& operator=(const CFltkMessageIconScope&) = delete;
  ~CFltkMessageIconScope();

 private:
  CFltkIconImages m_icon;
  bool m_shown = false;
};

}  // namespace kvq
