/* The names of the program's types (typeinfo names: the long mangled names of its lambdas and
   templates, a third of the read-only data) kept together apart from the data the program reads.
   Nothing reads them on a day's paths, but spread among the strings and tables that it does
   read, every page of them was read in beside those. */
SECTIONS
{
  /* On a page of its own, where the read-only segment starts: not in the executable one. */
  . = ALIGN(CONSTANT (MAXPAGESIZE));
  .rodata.kavri.typenames :
  {
    *(.rodata._ZTS*)
  }
}
INSERT BEFORE .rodata;
