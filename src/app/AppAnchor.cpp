// Keeps the library non-empty while it has no other source.
namespace kavrino_app_anchor {}
