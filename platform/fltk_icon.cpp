#include "platform/fltk_icon.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

#include "platform/program_icon.h"

namespace kvq {
namespace {

// The message box's sign is the label of its icon box: with this label type
// only the label's image is drawn, centred.
constexpr Fl_Labeltype kImageOnlyLabel = FL_FREE_LABELTYPE;

void DrawImageOnly(const Fl_Label* label, int x, int y, int w, int h, Fl_Align) {
  if (label->image != nullptr) {
    label->image->draw(x + (w - label->image->w()) / 2, y + (h - label->image->h()) / 2);
  }
}

void MeasureImageOnly(const Fl_Label* label, int& w, int& h) {
  w = label->image != nullptr ? label->image->w() : 0;
  h = label->image != nullptr ? label->image->h() : 0;
}

}  // namespace

// FLTK's RGB images take bytes in the order red, green, blue, alpha.
CFltkIconImages::CFltkIconImages() {
  for (const CIconPicture& picture : GetProgramIcon()) {
    std::vector<unsigned char>& bytes = m_bytes.emplace_back();
    bytes.reserve(picture.pixels.size() * 4);
    for (const uint32_t argb : picture.pixels) {
      bytes.insert(bytes.end(), {static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
                                 static_cast<unsigned char>(argb), static_cast<unsigned char>(argb >> 24)});
    }
    m_images.push_back(std::make_unique<Fl_RGB_Image>(bytes.data(), picture.size, picture.size, 4));
  }
}

CFltkIconImages::~CFltkIconImages() = default;

// FLTK keeps copies of the images.
void CFltkIconImages::UseForWindows() const {
  if (m_images.empty()) return;
  std::vector<const Fl_RGB_Image*> images;
  for (const auto& image : m_images) images.push_back(image.get());
  Fl_Window::default_icons(images.data(), static_cast<int>(images.size()));
}

CFltkMessageIconScope::CFltkMessageIconScope(bool userIcon) {
  if (!userIcon || m_icon.IsEmpty()) return;
  Fl::set_labeltype(kImageOnlyLabel, DrawImageOnly, MeasureImageOnly);
  Fl_Widget* sign = fl_message_icon();
  sign->labeltype(kImageOnlyLabel);
  sign->image(m_icon.Largest());
  sign->box(FL_NO_BOX);
  m_shown = true;
}

CFltkMessageIconScope::~CFltkMessageIconScope() {
  if (!m_shown) return;
  Fl_Widget* sign = fl_message_icon();
  sign->image(nullptr);
  sign->labeltype(FL_NORMAL_LABEL);
  sign->box(FL_THIN_UP_BOX);
}

}  // namespace kvq
