# Applied to every target of ours through pm_target_defaults().
function(pm_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(PELLOMAR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(PELLOMAR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
