/* The FreeType modules the browser build's glyphster-fnt uses: import reads
   TrueType and OpenType (CFF) fonts, their strikes and outlines, and draws
   the outlines in one bit a pixel. The hinters stay, so that every glyph is
   the desktop tool's. The other font drivers and renderers are left out, as
   the importer hands FreeType sfnt data only. */
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
